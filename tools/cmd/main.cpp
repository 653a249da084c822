// zilt-cmd: printer commands from the shell, for scripts that drive receipt
// printers (open the drawer, cut, beep, print a QR code), and the printer's
// status and firmware version from a device.
#include "zilt_cmd.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace zcmd {
namespace {

const char DEFAULT_MODEL[] = "ZILT RK310";
constexpr int DEFAULT_TIMEOUT_MS = 1000;

// What the command line asks for.
struct request {
    std::string model = DEFAULT_MODEL;
    std::string device;
    std::string file;
    std::vector<words> list;
};

// Print the tool's help.
void print_usage(FILE *to)
{
    std::fprintf(to,
                 "usage: zilt-cmd [--model IDENTITY] [--device PATH | -o FILE] COMMAND [ARGS] [COMMAND [ARGS] ...]\n"
                 "       zilt-cmd status|version --device PATH [--timeout MS] [--json]\n"
                 "       zilt-cmd help [COMMAND]\n"
                 "\n"
                 "Writes the printer commands to standard output (for lp -o raw), to FILE,\n"
                 "or straight to the device node PATH (a USB printer or serial port).\n"
                 "\n"
                 "  --model IDENTITY  printer model of the catalogue (default \"%s\")\n"
                 "  --device PATH     printer device node\n"
                 "  -o FILE           write the commands to FILE\n"
                 "  -h, --help        this text; COMMAND --help describes a command\n"
                 "\n"
                 "Commands:\n",
                 DEFAULT_MODEL);
    for (const command &c : commands())
        std::fprintf(to, "  %s\n", c.synopsis);
    std::fprintf(to,
                 "\n"
                 "Exit status: 0 done, 1 device or file error, 2 usage, parameter or model\n"
                 "error, 3 the printer did not answer, 4 its answer could not be decoded.\n");
}

// Print the help of one command.
void print_command_help(const command &c) { std::printf("usage: zilt-cmd %s\n\n%s", c.synopsis, c.help); }

// Report a usage error and give the exit status for it.
int usage_error(const std::string &text)
{
    std::fprintf(stderr, "zilt-cmd: %s\nTry 'zilt-cmd --help'.\n", text.c_str());
    return EXIT_USAGE;
}

// Whether a word of the command line is an option rather than an argument.
bool is_option(const std::string &a) { return a == "-o" || a == "-h" || (a.size() > 2 && a.compare(0, 2, "--") == 0); }

// Whether the command takes the option, and whether it takes a value.
bool command_option(const command &c, const std::string &opt, bool &takes_value)
{
    for (const std::string &o : c.options) {
        if (o == opt || o == opt + "=") {
            takes_value = o.back() == '=';
            return true;
        }
    }
    return false;
}

// Sort the command line into global options and commands with their words.
// Returns -1 when it is good, else the exit status (help printed: 0).
int parse(int argc, char **argv, request &r)
{
    const command *current = nullptr;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (is_option(a)) {
            bool takes_value = false;
            std::string *global = a == "--model" ? &r.model : a == "--device" ? &r.device : a == "-o" ? &r.file : nullptr;
            if (a == "--help" || a == "-h") {
                if (current)
                    print_command_help(*current);
                else
                    print_usage(stdout);
                return EXIT_OK;
            }
            if (current && command_option(*current, a, takes_value)) {
                if (takes_value && i + 1 >= argc)
                    return usage_error(std::string(current->name) + ": " + a + " needs a value");
                r.list.back().opts[a] = takes_value ? argv[++i] : "";
            } else if (global) {
                if (i + 1 >= argc)
                    return usage_error(a + " needs a value");
                *global = argv[++i];
            } else {
                return usage_error("unknown option '" + a + "'" + (current ? std::string(" for ") + current->name : ""));
            }
            continue;
        }
        // Arguments: the required ones whatever they say, optional ones up to
        // the next command name; help's argument is a command name.
        if (current) {
            int have = static_cast<int>(r.list.back().args.size());
            bool help = r.list.back().name == "help";
            if (have < current->min_args || (have < current->max_args && (help || !find_command(a)))) {
                r.list.back().args.push_back(a);
                continue;
            }
        }
        current = find_command(a);
        if (!current)
            return usage_error("unknown command '" + a + "'");
        r.list.push_back(words{a, {}, {}});
    }
    for (const words &w : r.list) {
        const command &c = *find_command(w.name);
        if (static_cast<int>(w.args.size()) < c.min_args)
            return usage_error(w.name + ": missing argument\nusage: zilt-cmd " + c.synopsis);
    }
    if (r.list.empty())
        return usage_error("no command given");
    if (!r.device.empty() && !r.file.empty())
        return usage_error("--device and -o exclude each other");
    return -1;
}

// Answer "help" and "help COMMAND".
int run_help(const words &w)
{
    if (w.args.empty()) {
        print_usage(stdout);
        return EXIT_OK;
    }
    const command *c = find_command(w.args[0]);
    if (!c)
        return usage_error("unknown command '" + w.args[0] + "'");
    print_command_help(*c);
    return EXIT_OK;
}

// Report a library result code for a command and give the exit status for it.
int library_error(const std::string &name, int code, const std::string &what = "")
{
    std::fprintf(stderr, "zilt-cmd: %s: %s%s%s\n", name.c_str(), what.c_str(), what.empty() ? "" : ": ",
                 error_text(code).c_str());
    return EXIT_USAGE;
}

// Run a status or version query alone on the device.
int run_query(const request &r, uint32_t flags)
{
    const words &w = r.list.front();
    if (r.list.size() != 1)
        return usage_error(w.name + " cannot be combined with other commands");
    if (r.device.empty())
        return usage_error(w.name + " needs --device PATH");
    int timeout = DEFAULT_TIMEOUT_MS;
    if (w.has("--timeout")) {
        char *end = nullptr;
        long t = std::strtol(w.opts.at("--timeout").c_str(), &end, 10);
        if (*end != '\0' || end == w.opts.at("--timeout").c_str() || t < 1 || t > 600000)
            return library_error(w.name, ZILT_ERR_PARAM, "--timeout '" + w.opts.at("--timeout") + "'");
        timeout = static_cast<int>(t);
    }
    if (w.name == "status")
        return query_status(flags, r.device, timeout, w.has("--json"));
    return query_version(flags, r.device, timeout, w.has("--json"));
}

// The class word of the model named on the command line, by identity or name.
int model_flags(const std::string &name, uint32_t &flags)
{
    zilt_printer_model *model = nullptr;
    int rc = zilt_printer_model_creator_by_identity(name.c_str(), &model);
    if (rc != ZILT_SUCCESS)
        rc = zilt_printer_model_creator2(name.c_str(), &model);
    if (rc != ZILT_SUCCESS)
        return rc;
    flags = static_cast<uint32_t>(model->printer_class);
    zilt_printer_model_destroy(model);
    return ZILT_SUCCESS;
}

}  // namespace
}  // namespace zcmd

// Build the commands of the command line and send them, or run a query.
int main(int argc, char **argv)
{
    using namespace zcmd;
    request r;
    int status = parse(argc, argv, r);
    if (status >= 0)
        return status;
    for (const words &w : r.list)
        if (w.name == "help")
            return run_help(w);

    uint32_t flags = 0;
    if (int rc = model_flags(r.model, flags); rc != ZILT_SUCCESS)
        return library_error("--model", rc, "'" + r.model + "'");
    if (!find_command(r.list.front().name)->build)
        return run_query(r, flags);

    stream out{flags, {}};
    for (const words &w : r.list) {
        const command &c = *find_command(w.name);
        if (!c.build)
            return usage_error(w.name + " cannot be combined with other commands");
        // The filter's commands pass silently on label printers; here a
        // command the model cannot take is an error.
        if (c.escpos && !(flags & ZILT_CLASS_ESCPOS))
            return library_error(w.name, ZILT_ERR_MODEL_TYPE);
        try {
            if (int rc = c.build(out, w); rc != ZILT_SUCCESS)
                return library_error(w.name, rc);
        } catch (const refusal &e) {
            return library_error(w.name, e.code, e.what);
        }
    }
    return write_output(r.device, r.file, out.bytes);
}
