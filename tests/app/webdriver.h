// A headless Chromium driven through chromedriver's WebDriver protocol, for
// the app's web pages: open a page, click what a person clicks, read the
// page, take a screenshot.
#pragma once

#include "app_harness.h"

#include <string>
#include <sys/types.h>

namespace za {

class browser {
public:
    // Chromium with the page languages `languages` ("en", "zh-CN,zh").
    explicit browser(const std::string &languages = "en");
    ~browser();
    browser(const browser &) = delete;
    browser &operator=(const browser &) = delete;

    bool running() const { return !session_.empty(); }
    const std::string &why() const { return why_; }

    void go(const std::string &url);
    // Click the first element a CSS selector finds; false when none.
    bool click(const std::string &css);
    // Clear the first field a CSS selector finds and type `text` into it;
    // false when none.
    bool type(const std::string &css, const std::string &text);
    // The page's visible text.
    std::string text();
    // The page's HTML as the browser holds it.
    std::string source();
    std::string url();
    // Save a PNG of the window.
    bool screenshot(const std::string &path);

private:
    std::string call(const std::string &method, const std::string &path, const std::string &body);
    zc::temp_folder dir_;
    int port_ = 0;
    pid_t driver_ = -1;
    std::string session_, why_;
};

} // namespace za
