// zilt-cmd: what the command table, the device code and the entry share.
#pragma once

#include <zilt/zilt.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace zcmd {

// Exit statuses of the tool.
constexpr int EXIT_OK = 0;
constexpr int EXIT_IO = 1;        // device or file could not be opened, written or read
constexpr int EXIT_USAGE = 2;     // usage, parameter or model error
constexpr int EXIT_SILENT = 3;    // the printer did not answer in time
constexpr int EXIT_GARBLED = 4;   // the printer's answer could not be decoded

// One command of the command line: its name, positional arguments and options.
struct words {
    std::string name;
    std::vector<std::string> args;
    std::map<std::string, std::string> opts;  // flag options map to ""

    bool has(const std::string &opt) const { return opts.count(opt) != 0; }
};

// A parameter the tool refuses before a builder sees it: the library code and
// which argument it was.
struct refusal {
    int code;
    std::string what;
};

// The printer stream being built, the class word of the target model, and
// the justification the stream has set so far.
struct stream {
    uint32_t flags;
    std::vector<uint8_t> bytes;
    int justify = 0;
    int head = 0;   // the model's width in dots
};

// Most bytes one command may take: a feed of INT_MAX dots, a picture of the
// largest size the builders take.
constexpr size_t MAX_COMMAND_BYTES = 64u << 20;

// Append one command made by a builder of the library's convention: the
// class word first, then the command's parameters, then buffer, size and
// position. The buffer starts small and grows while the builder asks for
// room; on failure nothing stays. Callers have range-checked the parameters
// for the builder's types.
template <class Builder, class... A>
int put(stream &s, Builder builder, A... a)
{
    size_t at = s.bytes.size();
    for (size_t room = 64;; room *= 2) {
        s.bytes.resize(at + room);
        uint32_t pos = static_cast<uint32_t>(at);
        int rc = builder(s.flags, a..., s.bytes.data(), static_cast<uint32_t>(s.bytes.size()), &pos);
        if (rc == ZILT_ERR_BUFFER && room < MAX_COMMAND_BYTES)
            continue;
        s.bytes.resize(rc == ZILT_SUCCESS ? pos : at);
        return rc;
    }
}

// Read a decimal (or 0x-prefixed hexadecimal) number in [lo, hi]; anything
// else is a refusal naming the argument.
long number(const std::string &text, const std::string &what, long lo, long hi);

// A command of the tool: how many positional arguments it takes, its options
// (a trailing '=' marks one that takes a value), its help, and its builder.
struct command {
    const char *name;
    int min_args;
    int max_args;
    std::vector<std::string> options;
    const char *synopsis;
    const char *help;
    int (*build)(stream &, const words &);  // nullptr for the queries
    bool escpos;                            // needs the ESC/POS command set
};

const std::vector<command> &commands();
const command *find_command(const std::string &name);

// The library's English text of a result code.
std::string error_text(int code);

// Pictures: a PNG file read, scaled and dithered to 1-bit dots.
struct picture {
    int width = 0, height = 0;
    std::vector<uint8_t> dots;   // one byte a dot, 1: ink
};
enum class dither { threshold, floyd };
// Read FILE and make it `width` dots wide (0: as it is, narrowed to `head`
// when wider); throws a refusal when it cannot be read.
picture load_picture(const std::string &file, int width, int head, dither how);
// The picture as raster bands for the printer, as the filter prints a page.
int put_picture(stream &s, const picture &pic);
// The picture as NV graphics stored under a two-character key.
int put_logo(stream &s, const std::string &key, const picture &pic);

// Device side: print stream out, status and version queries. A device is a
// device node or socket://HOST[:PORT].
int write_output(const std::string &device, const std::string &file, const std::vector<uint8_t> &bytes);
int query_status(uint32_t flags, const std::string &device, int timeout_ms, bool json);
int query_version(uint32_t flags, const std::string &device, int timeout_ms, bool json);

}  // namespace zcmd
