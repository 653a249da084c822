// Web page additions.
#include "web.h"

#include <cstring>
#include <string>

#include "driver.h"
#include "models.h"
#include "testpage.h"

namespace zilt::app {
namespace {

// Names of our printer options and their values as the web pages show them.
constexpr const char en_strings[] = R"s("zilt-cut" = "Cut";
"zilt-cut.none" = "No cut, feed only";
"zilt-cut.copy" = "After every copy";
"zilt-cut.page" = "After every page";
"zilt-speed" = "Print speed (0: printer setting)";
"zilt-end-feed" = "Feed after the receipt";
"zilt-end-feed.none" = "None";
"zilt-end-feed.3mm" = "3 mm";
"zilt-end-feed.5mm" = "5 mm";
"zilt-end-feed.10mm" = "10 mm";
"zilt-end-feed.20mm" = "20 mm";
"zilt-end-feed.30mm" = "30 mm";
"zilt-drawer-1" = "Cash drawer 1";
"zilt-drawer-2" = "Cash drawer 2";
"zilt-beep" = "Beep";
"zilt-beep-length" = "Beep length (1 short to 9 long)";
"zilt-beep-pause" = "Pause between beeps (1 short to 9 long)";
"zilt-beep-count" = "Number of beeps";
"zilt-logo" = "Stored logo";
"zilt-drawer-1.never" = "Never";
"zilt-drawer-1.start" = "Open before printing";
"zilt-drawer-1.end" = "Open after printing";
"zilt-drawer-2.never" = "Never";
"zilt-drawer-2.start" = "Open before printing";
"zilt-drawer-2.end" = "Open after printing";
"zilt-beep.never" = "Never";
"zilt-beep.start" = "Before printing";
"zilt-beep.end" = "After printing";
"zilt-logo.never" = "Never";
"zilt-logo.start" = "At the top";
"zilt-logo.end" = "At the bottom";
"zilt-logo-number" = "Logo number";
"zilt-logo-align" = "Logo alignment";
"zilt-logo-align.left" = "Left";
"zilt-logo-align.centre" = "Centre";
"zilt-logo-align.right" = "Right";
"zilt-media-gap" = "Gap or black mark length (mm)";
"zilt-direction" = "Label orientation";
"zilt-direction.normal" = "Normal";
"zilt-direction.turned" = "Turned 180 degrees";
"Actions" = "Actions";
"Open cash drawer 1" = "Open cash drawer 1";
"Open cash drawer 2" = "Open cash drawer 2";
"Feed paper" = "Feed paper";
"Cut paper" = "Cut paper";
"Print test receipt" = "Print test receipt";
"Done." = "Done.";
"The printer is busy, try again when the job is done." = "The printer is busy, try again when the job is done.";
)s";

// Holds the same keys as en_strings; a key added to one table belongs in the other too. Keys of
// the page's own texts must match the strings in the code letter for letter, because the lookup
// goes by the whole text.
constexpr const char zh_strings[] = R"s("zilt-cut" = "切纸";
"zilt-cut.none" = "不切纸，只走纸";
"zilt-cut.copy" = "每份之后";
"zilt-cut.page" = "每页之后";
"zilt-speed" = "打印速度（0：打印机设置）";
"zilt-end-feed" = "打印后走纸";
"zilt-end-feed.none" = "无";
"zilt-end-feed.3mm" = "3 毫米";
"zilt-end-feed.5mm" = "5 毫米";
"zilt-end-feed.10mm" = "10 毫米";
"zilt-end-feed.20mm" = "20 毫米";
"zilt-end-feed.30mm" = "30 毫米";
"zilt-drawer-1" = "钱箱 1";
"zilt-drawer-2" = "钱箱 2";
"zilt-beep" = "蜂鸣";
"zilt-beep-length" = "蜂鸣时长（1 短至 9 长）";
"zilt-beep-pause" = "蜂鸣间隔（1 短至 9 长）";
"zilt-beep-count" = "蜂鸣次数";
"zilt-logo" = "存储的徽标";
"zilt-drawer-1.never" = "从不";
"zilt-drawer-1.start" = "打印前打开";
"zilt-drawer-1.end" = "打印后打开";
"zilt-drawer-2.never" = "从不";
"zilt-drawer-2.start" = "打印前打开";
"zilt-drawer-2.end" = "打印后打开";
"zilt-beep.never" = "从不";
"zilt-beep.start" = "打印前";
"zilt-beep.end" = "打印后";
"zilt-logo.never" = "从不";
"zilt-logo.start" = "顶部";
"zilt-logo.end" = "底部";
"zilt-logo-number" = "徽标编号";
"zilt-logo-align" = "徽标对齐";
"zilt-logo-align.left" = "左对齐";
"zilt-logo-align.centre" = "居中";
"zilt-logo-align.right" = "右对齐";
"zilt-media-gap" = "标签间隙或黑标长度（毫米）";
"zilt-direction" = "标签方向";
"zilt-direction.normal" = "正常";
"zilt-direction.turned" = "旋转 180 度";
"Actions" = "操作";
"Open cash drawer 1" = "打开钱箱 1";
"Open cash drawer 2" = "打开钱箱 2";
"Feed paper" = "走纸";
"Cut paper" = "切纸";
"Print test receipt" = "打印测试小票";
"Done." = "完成。";
"The printer is busy, try again when the job is done." = "打印机忙，请在作业完成后重试。";
)s";

// One button of the actions page, used both to draw the form and to check what comes back from it.
struct action_button {
    // Posted as the form's `action` value, also the button's HTML id, and the name run_action
    // tells the actions apart by.
    const char *name;
    // English text and at the same time the key into the string tables; it is localised when the
    // page is drawn.
    const char *label;
    // Asked when drawing and again before running, so a posted action the model does not offer is
    // ignored.
    bool (*offered)(const model &);
};
// The page shows the buttons in this order. A new entry also needs its own case in run_action,
// where a name not listed there ends up as a paper feed.
const action_button buttons[] = {
    {"drawer1", "Open cash drawer 1", [](const model &m) { return m.drawer; }},
    {"drawer2", "Open cash drawer 2", [](const model &m) { return m.drawer; }},
    {"feed", "Feed paper", [](const model &) { return true; }},
    {"cut", "Cut paper", [](const model &m) { return m.cutter; }},
    {"test", "Print test receipt", [](const model &) { return true; }},
};

// Send an action's commands to the printer now; false when it is busy.
bool send_now(pappl_printer_t *printer, const std::vector<uint8_t> &bytes)
{
    // A null device is what the caller reports as a busy printer. An opened one is held just for
    // this write and has to be closed again, or later jobs could not open it.
    pappl_device_t *device = papplPrinterOpenDevice(printer);
    if (device == nullptr)
        return false;
    papplDeviceWrite(device, bytes.data(), bytes.size());
    // PAPPL buffers device writes, so the flush pushes the few bytes out before the device is
    // closed.
    papplDeviceFlush(device);
    papplPrinterCloseDevice(printer);
    return true;
}

// Run one action; the status text to show.
const char *run_action(pappl_printer_t *printer, const model &m, const std::string &name)
{
    // The test receipt is spooled as an ordinary job instead of going through send_now, so it can
    // wait its turn behind a running job. The fixed ESC/POS format fits because printer_created
    // adds this page to receipt printers only.
    if (name == "test") {
        char file[1024];
        if (test_page(printer, file, sizeof file) == nullptr)
            return "Unable to print the test page.";
        papplJobCreateWithFile(printer, "web", escpos_format, "Test receipt", 0, nullptr, file);
        return "Done.";
    }
    // Everything but the three names compared here becomes a feed. That holds because actions_page
    // passes on only names found in `buttons`, and "test" has already returned above.
    action a = name == "drawer1" ? action::drawer1 : name == "drawer2" ? action::drawer2 : name == "cut" ? action::cut : action::feed;
    std::vector<uint8_t> bytes = action_commands(m, a);
    // With no commands the device is not opened at all, so this answers the same even while a job
    // is printing.
    if (bytes.empty())
        return "Done.";
    return send_now(printer, bytes) ? "Done." : "The printer is busy, try again when the job is done.";
}

// Serves both methods: a GET just draws the page, a POST first runs the action and then draws the
// same page with the result on top. `data` is the printer registered in printer_created, and true
// means the request has been handled.
bool actions_page(pappl_client_t *client, void *data)
{
    auto *printer = static_cast<pappl_printer_t *>(data);
    const model *m = find_model(papplPrinterGetDriverName(printer));
    // When authorisation fails, PAPPL has already sent its own response, so nothing more may be
    // written to the client.
    if (m == nullptr || !papplClientHTMLAuthorize(client))
        return true;
    const char *status = nullptr;
    if (papplClientGetMethod(client) == HTTP_STATE_POST) {
        cups_option_t *form = nullptr;
        int n = papplClientGetForm(client, &form);
        // Checks the session token that papplClientHTMLStartForm put into the form. It must pass
        // before anything runs, since an action moves paper or opens a drawer.
        if (!papplClientIsValidForm(client, n, form)) {
            status = "Invalid form data.";
        } else if (const char *a = cupsGetOption("action", n, form)) {
            // The names are distinct, so at most one action runs. An unknown or unoffered name
            // leaves `status` null and the page comes back without a banner.
            for (const action_button &b : buttons)
                if (std::strcmp(a, b.name) == 0 && b.offered(*m))
                    status = run_action(printer, *m, a);
        }
        // `a` points into the form's options, so they are freed only after the action has run.
        // `status` points to string literals and stays valid for the banner below.
        cupsFreeOptions(n, form);
    }
    char path[256];
    // Same path as the one registered in printer_created, so each form posts back to this
    // function.
    papplPrinterGetPath(printer, "actions", path, sizeof path);
    papplClientHTMLPrinterHeader(client, printer, papplClientGetLocString(client, "Actions"), 0, nullptr, nullptr);
    // run_action returns untranslated English texts; they are looked up in the client's language
    // only here.
    if (status != nullptr)
        papplClientHTMLPrintf(client, "<div class=\"banner\">%s</div>\n", papplClientGetLocString(client, status));
    papplClientHTMLPuts(client, "        <div class=\"row\">\n          <div class=\"col-12\">\n");
    for (const action_button &b : buttons) {
        if (!b.offered(*m))
            continue;
        // Each button gets a form of its own, so the hidden field alone says which was pressed.
        // This call writes the opening tag and the session token; the printf below closes the
        // form.
        papplClientHTMLStartForm(client, path, false);
        papplClientHTMLPrintf(client,
                              "<input type=\"hidden\" name=\"action\" value=\"%s\"><input type=\"submit\" id=\"%s\" value=\"%s\"></form>\n",
                              b.name, b.name, papplClientGetLocString(client, b.label));
    }
    papplClientHTMLPuts(client, "          </div>\n        </div>\n");
    papplClientHTMLPrinterFooter(client);
    return true;
}

} // namespace

void add_strings(pappl_system_t *system)
{
    papplSystemAddStringsData(system, "/en.strings", "en", en_strings);
    papplSystemAddStringsData(system, "/zh.strings", "zh", zh_strings);
}

// Label printers and unknown drivers get no page, which is why the actions can assume ESC/POS.
void printer_created(pappl_printer_t *printer, void *)
{
    const model *m = find_model(papplPrinterGetDriverName(printer));
    if (m == nullptr || m->label)
        return;
    char path[256];
    papplPrinterGetPath(printer, "actions", path, sizeof path);
    // The path lies under the printer's own, so every receipt printer has a separate page, and the
    // printer passed as callback data tells actions_page which one it serves.
    papplSystemAddResourceCallback(papplPrinterGetSystem(printer), path, "text/html", actions_page, printer);
    papplPrinterAddLink(printer, "Actions", path, PAPPL_LOPTIONS_NAVIGATION | PAPPL_LOPTIONS_STATUS);
}

} // namespace zilt::app
