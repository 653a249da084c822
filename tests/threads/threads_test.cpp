// The library shared by threads, as a POS server or the printer application
// uses it: 8 threads query models while the cache is detached, keep their
// own last error, and convert Chinese text without touching one another's
// locale. Built and run under ThreadSanitizer by scripts/test.d.
#include <zilt/zilt.h>

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// glibc keeps the LOCPATH search list of each newlocale call for good:
// not a leak of ours (read by the leak checker of the sanitizer build).
extern "C" const char *__lsan_default_suppressions() { return "leak:__argz_add_sep\n"; }

namespace {

constexpr int kThreads = 8;

// Run body(thread index) on kThreads threads at once.
void on_threads(const std::function<void(int)> &body)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(body, t);
    for (std::thread &t : threads)
        t.join();
}

// What the by-id queries say of one model.
struct answer {
    int32_t id = 0;
    std::string name, area;
    std::wstring wide_name;
    bool operator==(const answer &) const = default;
};

// The answer for a model id, or a failed one (id 0) when a query fails.
answer ask(int32_t id)
{
    answer a;
    int32_t type = 0, size = 0;
    char buf[64] = {};
    if (zilt_printer_model_id_get_property(id, ZILT_MODEL_PROPERTY_ID, &type, &a.id, sizeof a.id, &size) != 0)
        return {};
    if (zilt_printer_model_id_get_property(id, ZILT_MODEL_PROPERTY_NAME, &type, buf, sizeof buf - 1, &size) != 0)
        return {};
    a.name.assign(buf, static_cast<size_t>(size));
    std::memset(buf, 0, sizeof buf);
    if (zilt_printer_model_id_get_property(id, ZILT_MODEL_PROPERTY_PAGEMODE_AREA, &type, buf, sizeof buf - 1, &size) != 0)
        return {};
    a.area.assign(buf, static_cast<size_t>(size));
    wchar_t wide[32] = {};
    if (zilt_printer_model_id_get_property_wchar(id, ZILT_MODEL_PROPERTY_NAME, &type, wide, sizeof wide, &size) != 0)
        return {};
    a.wide_name = wide;
    return a;
}

TEST(Threads, ModelQueriesAnswerAlikeWhileTheCacheIsDetached)
{
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < zilt_printer_model_brief_count(); ++i)
        ids.push_back(zilt_printer_model_brief_at(i)->id);
    std::vector<answer> expected;
    for (int32_t id : ids)
        expected.push_back(ask(id));
    zilt_printer_model_detach();

    std::atomic<int> wrong{0}, failed{0};
    on_threads([&](int t) {
        for (int round = 0; round < 300; ++round) {
            // Each thread walks the catalogue from its own place, so first
            // requests for an id come from different threads.
            for (size_t k = 0; k < ids.size(); ++k) {
                size_t i = (k * 7 + static_cast<size_t>(t) * 11 + static_cast<size_t>(round)) % ids.size();
                answer a = ask(ids[i]);
                if (a.id == 0)
                    ++failed;
                else if (!(a == expected[i]))
                    ++wrong;
            }
            if (t == 0)
                zilt_printer_model_detach();
            // Records of one's own come and go beside the shared ones.
            zilt_printer_model *own = nullptr;
            if (zilt_printer_model_creator_by_identity("ZILT KN239E", &own) != 0 || own->id != 37122)
                ++failed;
            zilt_printer_model_destroy(own);
        }
    });
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(failed.load(), 0);
    int32_t type = 0;
    EXPECT_EQ(zilt_printer_model_id_get_property(12345, ZILT_MODEL_PROPERTY_ID, &type, nullptr, 0, &type), ZILT_ERR_UNKNOWN_MODEL);
}

TEST(Threads, LastErrorIsEachThreadsOwn)
{
    std::barrier sync(kThreads);
    std::atomic<int> wrong{0};
    on_threads([&](int t) {
        EXPECT_EQ(zilt_get_last_error(), ZILT_SUCCESS);  // a new thread starts clean
        for (int round = 0; round < 200; ++round) {
            int mine = -1000 - 10 * round - t;
            zilt_set_last_error(mine);
            sync.arrive_and_wait();  // every thread has set its own
            if (zilt_get_last_error() != mine)
                ++wrong;
            sync.arrive_and_wait();
        }
    });
    EXPECT_EQ(wrong.load(), 0);
}

// Build the Chinese UTF-8 locale into a private folder when the system has
// none, so that the Chinese conversions really switch locales.
bool chinese_locale_available()
{
    if (locale_t l = newlocale(LC_CTYPE_MASK, "zh_CN.utf8", static_cast<locale_t>(nullptr))) {
        freelocale(l);
        return true;
    }
    char tmpl[] = "/tmp/zilt-locale-XXXXXX";
    if (mkdtemp(tmpl) == nullptr)
        return false;
    std::string command = "localedef -c -i zh_CN -f UTF-8 " + std::string(tmpl) + "/zh_CN.utf8 >/dev/null 2>&1";
    if (std::system(command.c_str()) == -1)
        return false;
    setenv("LOCPATH", tmpl, 1);
    locale_t l = newlocale(LC_CTYPE_MASK, "zh_CN.utf8", static_cast<locale_t>(nullptr));
    if (l == nullptr)
        return false;
    freelocale(l);
    return true;
}

TEST(Threads, ChineseConversionLeavesOtherThreadsAndTheProcessLocaleAlone)
{
    const bool chinese = chinese_locale_available();
    ASSERT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C");
    const char *utf8 = "\xE6\x9C\xAA\xE7\x9F\xA5";  // 未知
    std::atomic<int> wrong{0};
    on_threads([&](int t) {
        for (int round = 0; round < 2000; ++round) {
            wchar_t wide[16];
            char back[16];
            int len = -1;
            if (t % 2 == 0) {
                // Chinese text in the Chinese locale, both ways.
                int rc = a2w(wide, 16, utf8, 6, ZILT_LANG_CHINESE, &len);
                if (chinese && (rc != ZILT_SUCCESS || std::wcscmp(wide, L"\u672A\u77E5") != 0))
                    ++wrong;
                rc = w2a(back, 16, L"\u672A\u77E5", 2, ZILT_LANG_CHINESE, &len);
                if (chinese && (rc != ZILT_SUCCESS || std::strcmp(back, utf8) != 0))
                    ++wrong;
            } else {
                // The rest of the process still reads text in "C": the same
                // bytes are no valid text there, plain ones are.
                if (a2w(wide, 16, utf8, 6, ZILT_LANG_ENGLISH, &len) != ZILT_ERR_PARAM)
                    ++wrong;
                if (a2w(wide, 16, "GX12", 4, ZILT_LANG_ENGLISH, &len) != ZILT_SUCCESS || std::wcscmp(wide, L"GX12") != 0)
                    ++wrong;
                if (std::strcmp(std::setlocale(LC_CTYPE, nullptr), "C") != 0)
                    ++wrong;
            }
            // The wide error texts of both languages, in every thread.
            wchar_t text[128];
            if (zilt_format_error_wchar(ZILT_ERR_UNKNOWN_MODEL, t % 2 == 0 ? ZILT_LANG_CHINESE : ZILT_LANG_ENGLISH, text, 0, sizeof text) != 0)
                ++wrong;
        }
    });
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C");
    if (!chinese)
        GTEST_SKIP() << "no zh_CN.utf8 locale and none could be built: the Chinese side was not checked";
}

}  // namespace
