#pragma once

#include <string>

namespace engine {

// The program's application object: the platform calls its hooks, the game overrides them.
// There is one at a time; the platform creates it and then drives the Director's frame loop.
class Application {
public:
    static Application* getInstance();

    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Launch: builds the first scene. Returns false when the program cannot start.
    virtual bool applicationDidFinishLaunching() = 0;
    // The program goes to the background (minimised, screen off) or comes back.
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // The device language as a short tag ("en", "ko", "zh-Hant", …); the platform sets it.
    virtual std::string getCurrentLanguageTag() const { return _languageTag; }
    void setCurrentLanguageTag(const std::string& tag) { _languageTag = tag; }
    virtual std::string getTargetPlatform() const { return _platform; }
    void setTargetPlatform(const std::string& platform) { _platform = platform; }

private:
    std::string _languageTag = "en";
    std::string _platform = "linux";
};

} // namespace engine
