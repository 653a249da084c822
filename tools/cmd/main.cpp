// zilt-cmd: printer commands from the shell, for scripts that drive receipt
// printers (open the drawer, cut, beep, print a QR code), and the printer's
// status and firmware version from a device.
#include "zilt_cmd.h"

#include "model_lookup.h"
#include "numbers.h"

#include <getopt.h>

#include <cctype>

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
                 "usage: zilt-cmd [--model IDENTITY] [--device DEVICE | -o FILE] COMMAND [ARGS] [COMMAND [ARGS] ...]\n"
                 "       zilt-cmd status|version --device DEVICE [--timeout MS] [--json]\n"
                 "       zilt-cmd help [COMMAND]\n"
                 "\n"
                 "Writes the printer commands to standard output (for lp -o raw), to FILE,\n"
                 "or straight to the printer DEVICE: a device node (a USB printer or serial\n"
                 "port) or a network printer as socket://HOST[:PORT] (port 9100 by default).\n"
                 "\n"
                 "  --model IDENTITY  printer model of the catalogue, by identity or model\n"
                 "                    name (default \"%s\")\n"
                 "  --device DEVICE   printer device node, or socket://HOST[:PORT]\n"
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

// getopt_long's table for a command: its own options first, then the
// global ones, which may come anywhere on the line.
struct option_table {
    std::vector<std::string> names;
    std::vector<option> longs;
};

constexpr int OPT_MODEL = 1000, OPT_DEVICE = 1001, OPT_COMMAND = 2000;

option_table options_for(const command *c)
{
    option_table t;
    if (c)
        for (const std::string &o : c->options)
            t.names.push_back(o.back() == '=' ? o.substr(2, o.size() - 3) : o.substr(2));
    for (size_t i = 0; i < t.names.size(); ++i)
        t.longs.push_back({t.names[i].c_str(), c->options[i].back() == '=' ? required_argument : no_argument, nullptr,
                           OPT_COMMAND + static_cast<int>(i)});
    // A command's own option of the same name (qr --model) comes first and wins.
    t.longs.push_back({"model", required_argument, nullptr, OPT_MODEL});
    t.longs.push_back({"device", required_argument, nullptr, OPT_DEVICE});
    t.longs.push_back({"help", no_argument, nullptr, 'h'});
    t.longs.push_back({nullptr, 0, nullptr, 0});
    return t;
}

// Sort the command line into global options and commands with their words.
// Each stretch of options is read by getopt_long, with the table of the
// command it belongs to; the words between them are arguments or commands.
// Returns -1 when it is good, else the exit status (help printed: 0).
int parse(int argc, char **argv, request &r)
{
    const command *current = nullptr;
    int at = 1;
    while (at <= argc) {
        // getopt_long reads argv[at..] as a new vector whose first word it skips.
        option_table t = options_for(current);
        optind = 0;
        opterr = 0;
        int sub_argc = argc - at + 1;
        char **sub_argv = argv + at - 1;
        int c;
        int word_at = -1;   // a negative number read as an option: it is a word
        while ((c = getopt_long(sub_argc, sub_argv, "+:ho:", t.longs.data(), nullptr)) != -1) {
            std::string word = sub_argv[optind - 1];
            if (c == '?' && word.size() > 1 && word[0] == '-' && std::isdigit(static_cast<unsigned char>(word[1]))) {
                word_at = at - 1 + optind - 1;
                break;
            }
            if (c == 'h') {
                if (current)
                    print_command_help(*current);
                else
                    print_usage(stdout);
                return EXIT_OK;
            }
            if (c == ':')
                return usage_error((current && word.rfind("--", 0) == 0 && !find_command(word) ? std::string(current->name) + ": " : "") +
                                   word + " needs a value");
            if (c == '?')
                return usage_error("unknown option '" + word + "'" + (current ? std::string(" for ") + current->name : ""));
            if (c == 'o')
                r.file = optarg;
            else if (c == OPT_MODEL)
                r.model = optarg;
            else if (c == OPT_DEVICE)
                r.device = optarg;
            else
                r.list.back().opts[current->options[c - OPT_COMMAND].substr(0, 2 + t.names[c - OPT_COMMAND].size())] = optarg ? optarg : "";
        }
        at = word_at >= 0 ? word_at : at + optind - 1;
        if (at >= argc)
            break;
        // A word: the required arguments whatever they say, optional ones up
        // to the next command name; help's argument is a command name.
        std::string a = argv[at];
        if (current) {
            int have = static_cast<int>(r.list.back().args.size());
            bool help = r.list.back().name == "help";
            if (have < current->min_args || (have < current->max_args && (help || !find_command(a)))) {
                r.list.back().args.push_back(a);
                ++at;
                continue;
            }
        }
        current = find_command(a);
        if (!current)
            return usage_error("unknown command '" + a + "'");
        r.list.push_back(words{a, {}, {}});
        ++at;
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
        return usage_error(w.name + " needs --device DEVICE");
    int timeout = DEFAULT_TIMEOUT_MS;
    if (w.has("--timeout")) {
        long t = 0;
        if (!zilt::tools::parse_number(w.opts.at("--timeout"), 1, 600000, &t))
            return library_error(w.name, ZILT_ERR_PARAM, "--timeout '" + w.opts.at("--timeout") + "'");
        timeout = static_cast<int>(t);
    }
    if (w.name == "status")
        return query_status(flags, r.device, timeout, w.has("--json"));
    return query_version(flags, r.device, timeout, w.has("--json"));
}

// The class word and width of the model named on the command line.
int model_flags(const std::string &name, uint32_t &flags, int &width)
{
    zilt_printer_model *model = nullptr;
    int rc = zilt::tools::find_model(name, &model);
    if (rc != ZILT_SUCCESS)
        return rc;
    flags = static_cast<uint32_t>(model->printer_class);
    width = model->width;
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
    int head = 0;
    if (int rc = model_flags(r.model, flags, head); rc != ZILT_SUCCESS)
        return library_error("--model", rc, "'" + r.model + "'");
    if (!find_command(r.list.front().name)->build)
        return run_query(r, flags);

    stream out{flags, {}, 0, head};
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
