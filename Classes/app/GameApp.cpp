/*
 * Starts the game, carries it through background and foreground, handles sign-in answers and takes
 * everything down. Launch makes sure there is a view, fits the design size to it, seeds the random
 * generator, loads the texts and runs the first scene. The language functions turn the host's tag
 * into a table index, and that into a text folder. Sign-in answers reach the screen through
 * g_gameScene, which the hooks check for null. tearDown belongs after the end of the frame loop.
 */
#include "app/GameApp.h"

#include "app/Host.h"
#include "app/HostBridge.h"
#include "app/LocalizedString.h"
#include "data/BaseData.h"
#include "data/Request.h"
#include "data/User.h"
#include "scene/GameScene.h"
#include "screens/Option.h"
#include "widgets/UI_Label.h"

#include "engine/ActionInstant.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/UserDefault.h"
#include "engine/View.h"
#include "engine/sdl/OffscreenView.h"

#include <array>
#include <cstdlib>
#include <ctime>

// A const at namespace scope is private to its file by default; the extern declaration in the
// header is what makes this one visible elsewhere.
const float g_fExScale = 4.0f;
float g_fScreenScale = 1.0f;
int g_chin = 0;
std::optional<std::string> g_playerId;
std::optional<std::string> g_playerName;

namespace {

struct Language {
    // The second tag is null when a language has only one.
    const char* tags[2];
    const char* folder;
};

// Index order is fixed: the position in this table is the language index.
constexpr std::array<Language, 32> kLanguages = {{
    {{"en", nullptr}, "en"},           {{"ko", nullptr}, "ko"},    {{"zh-Hans", "zh"}, "zh-Hans"},
    {{"ja", nullptr}, "ja"},           {{"es", nullptr}, "es"},    {{"ru", nullptr}, "ru"},
    {{"nl", nullptr}, "nl"},           {{"de", nullptr}, "de"},    {{"th", nullptr}, "th"},
    {{"pt", nullptr}, "pt-PT"},        {{"it", nullptr}, "it"},    {{"id", nullptr}, "id"},
    {{"fi", nullptr}, "fi"},           {{"fr", nullptr}, "fr"},    {{"sv", nullptr}, "sv"},
    {{"he", nullptr}, "he"},           {{"tr", nullptr}, "tr"},    {{"da", nullptr}, "da"},
    {{"zh-Hant", nullptr}, "zh-Hant"}, {{"hi", "hi-IN"}, "hi-IN"}, {{"is", "is-IS"}, "is-IS"},
    {{"el", "el-GR"}, "el-GR"},        {{"se", "se-NO"}, "se-NO"}, {{"pl", nullptr}, "pl"},
    {{"hu", nullptr}, "hu"},           {{"cs", nullptr}, "cs"},    {{"az", "az-AZ"}, "az-AZ"},
    {{"eu", nullptr}, "eu"},           {{"bg", "bg-BG"}, "bg-BG"}, {{"sl", "sl-SI"}, "sl-SI"},
    {{"ar", nullptr}, "en"},           {{"nb", nullptr}, "en"},
}};

// The last two rows, index 30 and 31, have no folder of their own and use the English one.
constexpr int kLanguagesWithOwnFolder = 30;

} // namespace

int getLanguageIndex(const std::string& tag) {
    // Tags are compared whole: "zh" matches row 2, while "fr-FR" matches no row and gives 0. The
    // null check keeps an unused second tag out of the string comparison.
    for (size_t i = 0; i < kLanguages.size(); ++i)
        for (const char* accepted : kLanguages[i].tags)
            if (accepted && tag == accepted)
                return static_cast<int>(i);
    return 0;
}

const char* getTextFolderCode(int languageIndex) {
    if (languageIndex < 0 || languageIndex >= kLanguagesWithOwnFolder)
        return "en";
    return kLanguages[static_cast<size_t>(languageIndex)].folder;
}

bool isWideScreen(float width, float height) {
    int a = static_cast<int>(width < height ? width : height);
    int b = static_cast<int>(width < height ? height : width);
    // Keeps the remainder below from dividing by zero; a window without area counts as wide.
    if (a <= 0 || b <= 0)
        return true;
    // Euclid's algorithm leaves the greatest common divisor in b. For 1280 × 720 it is 80, giving
    // 16:9, which is wide; for 1024 × 768 it is 256, giving 4:3, which is not.
    while (a % b != 0) {
        const int r = a % b;
        a = b;
        b = r;
    }
    const int g = b;
    const int rw = static_cast<int>(width / g);
    const int rh = static_cast<int>(height / g);
    return !((rw == 4 && rh == 3) || (rw == 64 && rh == 45));
}

bool isIPad() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    return !isWideScreen(win.width, win.height);
}

float getScreenScale(const engine::Size& designSize, bool compute) {
    if (!compute)
        return 1.0f;
    engine::View* view = engine::Director::getInstance()->getOpenGLView();
    const engine::Size frame = view ? view->getFrameSize() : designSize;
    // A frame 960 wide on a design width of 1920 gives 0.5.
    return frame.width / designSize.width;
}

GameApp::GameApp() = default;

void GameApp::tearDown() {
    // Requests go first, so that their answers do not come in once the scene and the catalog are
    // gone.
    Request::cancelAll();
    engine::Director::destroyInstance();
    if (g_baseData) {
        g_baseData->release();
        g_baseData = nullptr;
    }
    g_playerId.reset();
    g_playerName.reset();
    engine::SpriteFrameCache::destroyInstance();
    engine::TextureCache::destroyInstance();
    engine::AudioEngine::destroyInstance();
    // Written out before the instance is destroyed, and this late so that settings changed by the
    // steps above are included.
    engine::UserDefault::getInstance()->flush();
    engine::UserDefault::destroyInstance();
}

GameApp::~GameApp() {
    // peekInstance does not make a new director if tearDown has already destroyed it. The view is
    // detached because _ownView is freed along with this object.
    engine::Director* director = engine::Director::peekInstance();
    if (_ownView && director && director->getOpenGLView() == _ownView.get())
        director->setOpenGLView(nullptr);
}

std::string GameApp::getCurrentLanguageTag() const {
    return getHost()->getCurrentLanguage();
}

void GameApp::initDisplay(const engine::Size& designSize, bool computeScreenScale) {
    engine::Director* director = engine::Director::getInstance();
    engine::View* view = director->getOpenGLView();
    const engine::Size frame = view ? view->getFrameSize() : designSize;
    g_fScreenScale = getScreenScale(designSize, computeScreenScale);
    // The width is fixed and the height keeps the frame's proportions: 1280 × 720 gives 720 × 1920
    // / 1280 = 1080. Without a view the design size comes out unchanged.
    director->setDesignResolutionSize(designSize.width, frame.height * designSize.width / frame.width);
}

bool GameApp::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    // The view has to be in place before initDisplay, which reads the frame size from it.
    if (!director->getOpenGLView()) {
        _ownView = std::make_unique<engine::OffscreenView>(1280, 720);
        _ownView->setTitle("My Game");
        director->setOpenGLView(_ownView.get());
    }
    initDisplay(engine::Size(kDesignWidth, kDesignHeight), false);
    director->setDisplayStats(false);
    // This is the generator behind randEx, so a fixed seed makes its sequence of draws repeat.
    srand48(_seed ? *_seed : static_cast<long>(time(nullptr)));
    g_baseData = nullptr;
    g_gameScene = nullptr;
    g_scene = nullptr;
    // Loaded before the first scene is created, so that texts looked up while building it are in
    // the chosen language.
    setLanguage(getTextFolderCode(getLanguageIndex(getCurrentLanguageTag())));
    UI_Label::useFallbackFonts();
    director->runWithScene(GameScene::createScene());
    return true;
}

void GameApp::applicationDidEnterBackground() {
    engine::Director::getInstance()->stopAnimation();
    // The system may end a program in the background without a word: changes waiting go to disk now.
    engine::UserDefault::getInstance()->flush();
    setAlwaysOnLcd(false);
}

void GameApp::applicationWillEnterForeground() {
    engine::Director::getInstance()->startAnimation();
    GameScene* scene = g_gameScene;
    if (!scene)
        return;
    // Entering the background switched this off. A run in play turns it on again, otherwise an
    // open option screen decides, and with neither it stays off.
    if (scene->getUiStatus() == UI_STATUS_PLAY)
        setAlwaysOnLcd(true);
    else if (g_option)
        setAlwaysOnLcd(g_option->isAlwaysOnLcd());
    // Nothing is resumed during the splash or when isLastLogin is false. A signed-in player's
    // record is loaded if it is still missing; otherwise a sign-in starts, and onSignIn loads the
    // record when the answer comes.
    if (isLastLogin() && scene->getUiStatus() != UI_STATUS_SPLASH) {
        if (isSignInGoogle()) {
            if (g_user && !g_user->isLoadedGameData())
                g_user->loadData();
        } else {
            signInGoogle(false);
        }
    }
}

void GameApp::onApplyWindowInsets(int chin) {
    g_chin = chin;
}

void GameApp::onSignIn(const char* playerId, const char* playerName) {
    if (GameScene* scene = g_gameScene)
        scene->runAction(engine::CallFunc::create([scene] { scene->hideLoadingPopup(scene); }));
    // A null id becomes an empty text, which still counts as signed in. Both values are kept even
    // when there is no g_user yet.
    g_playerId = std::string(playerId ? playerId : "");
    g_playerName = std::string(playerName ? playerName : "");
    if (!g_user)
        return;
    // Another player than the record's (the account was switched outside the game): the screen or run in
    // progress works on the record of the player before, so it is dropped with its root layer; the new one
    // loads this player's record at its title. Over the title the load starts at once.
    GameScene* scene = g_gameScene;
    if (scene && g_user->isRecordOfAnotherPlayer() && scene->getUiStatus() != UI_STATUS_TITLE) {
        engine::log("GameApp: another player signed in away from the title; the game restarts for them");
        scene->restartGame(scene);
        return;
    }
    g_user->loadData();
}

void GameApp::onSignOut() {
    // As a one-shot action, like the show that signInGoogle queued: a host that answers before that show
    // has run would otherwise hide nothing and leave the indicator up for good.
    if (GameScene* scene = g_gameScene)
        scene->runAction(engine::CallFunc::create([scene] { scene->hideLoadingPopup(scene); }));
}
