// Common set-up of the filter's tests: a private directory, a receipt
// printer's PPD, and readers for what the filter reported.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "filter_runner.h"

namespace zt {

class FilterTest : public ::testing::Test {
protected:

    std::string dir = temp_dir();
    std::string ppd = write_ppd(dir, "ZILT RK310");

    // A job on the receipt PPD with the given raster on standard input.
    job receipt_job(const bytes &input, const std::string &options = "") const
    {
        job j;
        j.ppd = ppd;
        j.args[4] = options;
        j.input = input;
        return j;
    }

    // Printer width in bytes that the filter resolves from the PPD.
    int printer_width() const
    {
        static int width = dumped_width_of(run_filter(receipt_job(write_raster({}))));
        return width;
    }

    static int dumped_width_of(const result &r);
};

// The value after "name = " of an option-dump line ("DEBUG: name = v ").
inline std::string dumped(const result &r, const std::string &name)
{
    for (const std::string &l : r.err_lines) {
        std::string head = "DEBUG: " + name;
        if (l.rfind(head, 0) != 0)
            continue;
        size_t eq = l.find('=', head.size());
        if (eq == std::string::npos || l.find_first_not_of(' ', head.size()) != eq)
            continue;
        std::string v = l.substr(eq + 1);
        v.erase(0, v.find_first_not_of(' '));
        if (!v.empty() && v.back() == ' ')
            v.pop_back();
        return v;
    }
    return "";
}

// Printer width in bytes from the option dump ("48 bytes" gives 48).
inline int dumped_width(const result &r) { return std::stoi(dumped(r, "printer_width")); }

inline int FilterTest::dumped_width_of(const result &r) { return dumped_width(r); }

// Count of non-overlapping occurrences of `what` in `text`.
inline int count(const std::string &text, const std::string &what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

}  // namespace zt
