// Reading the option record back from the filter's scheduler log: the lines
// after "CUPS printing options", each "label = value", keyed by label.
#pragma once

#include <map>
#include <string>

#include "filter_runner.h"

namespace opts_test {

// Label and value of every option dump line of a run.
inline std::map<std::string, std::string> option_dump(const zt::result &r)
{
    std::map<std::string, std::string> fields;
    bool in_dump = false;
    for (const std::string &line : r.err_lines) {
        const std::string prefix = "DEBUG: ";
        if (line.rfind(prefix, 0) != 0)
            continue;
        std::string text = line.substr(prefix.size());
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        if (text == "CUPS printing options") {
            in_dump = true;
            continue;
        }
        const auto eq = text.find('=');
        if (!in_dump || eq == std::string::npos)
            continue;
        std::string label = text.substr(0, eq);
        std::string value = text.substr(eq + 1);
        while (!label.empty() && label.back() == ' ')
            label.pop_back();
        while (!value.empty() && value.front() == ' ')
            value.erase(0, 1);
        fields[label] = value;
    }
    return fields;
}

// A job on an empty receipt stream with the queue's PPD and job options.
inline zt::job options_job(const std::string &ppd, const std::string &options)
{
    zt::job j;
    j.ppd = ppd;
    j.args[4] = options;
    j.input = zt::write_raster({});
    return j;
}

}  // namespace opts_test
