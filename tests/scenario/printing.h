// The two ways a document reaches the printer in the scenario suites: CUPS's
// own filters run by cupsfilter with a shipped PPD, and a queue of a private
// cupsd made for one case (for what only the scheduler does, such as copies).
#pragma once

#include <string>
#include <vector>

namespace zs {

struct printed {
    std::string stream;  // what reached the printer
    std::string log;     // the filters' standard error, or the scheduler's log
    int impressions = -1;  // pages the scheduler counted for the job (a queue only)
};

// Print `document` with cupsfilter and the PPD, with these -o options.
printed by_cupsfilter(const std::string &ppd, const std::string &document, const std::vector<std::string> &options);

// Add a queue of the shipped PPD to a private cupsd, with these lpadmin -o
// settings, and print `document` on it `copies` times (lp -n) with these -o
// options; the job must complete.
printed by_queue(const std::string &ppd, const std::vector<std::string> &queue_settings, int copies,
                 const std::vector<std::string> &options, const std::string &document);

}  // namespace zs
