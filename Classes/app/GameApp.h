#pragma once

#include "engine/Application.h"
#include "engine/Types.h"

#include <memory>
#include <optional>
#include <string>

namespace engine {
class View;
}

// Layout scale: the screens inside the watch dial are laid out in dial units; dial units × this = design
// units.
extern const float g_fExScale;
// Screen scale computed by initDisplay; stored only.
extern float g_fScreenScale;
// Height in pixels of the flat bottom edge of a round watch screen, as the host last reported it.
extern int g_chin;
// The signed-in player; present (even when empty) means signed in.
extern std::optional<std::string> g_playerId;
extern std::optional<std::string> g_playerName;

// Design resolution the game is laid out for: 1920 wide, the height follows the device.
constexpr float kDesignWidth = 1920;
constexpr float kDesignHeight = 1280;

// The application object: display set-up, language, the first scene and the lifecycle hooks.
class GameApp : public engine::Application {
public:
    GameApp();
    ~GameApp() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    // The host's language tag (the engine's language query).
    std::string getCurrentLanguageTag() const override;

    void initDisplay(const engine::Size& designSize, bool computeScreenScale);
    // A fixed seed for the random generator instead of the launch time (reproducible headless runs, tests).
    void setRandomSeed(long seed) { _seed = seed; }

    virtual void onApplyWindowInsets(int chin);
    virtual void onSignIn(const char* playerId, const char* playerName);
    virtual void onSignOut();

    // Gives back what the game's globals and the engine's singletons hold (requests, frame loop, catalog,
    // player, sheets, textures, sound, settings written out), in an order where nothing outlives what it
    // uses. The platform calls it once its frame loop has ended, before the application object goes.
    static void tearDown();

private:
    std::optional<long> _seed;
    std::unique_ptr<engine::View> _ownView; // made at launch only when the platform installed none
};

bool isWideScreen(float width, float height);
// True when the window is not wide (4:3 and 64:45 frames).
bool isIPad();
float getScreenScale(const engine::Size& designSize, bool compute);

// Language index 0..31 of a host language tag (0, English, when the tag is not in the table).
int getLanguageIndex(const std::string& tag);
// Text-folder code of a language index ("en" for any index outside 0..29).
const char* getTextFolderCode(int languageIndex);
