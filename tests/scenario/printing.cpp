// Documents printed through cupsfilter or a private cupsd.
#include "printing.h"

#include "cups_harness.h"
#include "scheduler.h"
#include "support.h"

#include <gtest/gtest.h>

#include <fstream>

namespace zs {

// Failed expectations here do not stop the function, so the caller still gets the output and log
// to examine.
printed by_cupsfilter(const std::string &ppd, const std::string &document, const std::vector<std::string> &options)
{
    zc::temp_folder dir;
    std::string conf = dir.path + "/cups-files.conf";
    // The unnamed stream closes at the end of this statement, so the file is complete before
    // cupsfilter reads it.
    std::ofstream(conf) << "ServerBin " << zc::make_server_bin(dir.path) << "\nDataDir /usr/share/cups\n";
    std::vector<std::string> argv = {"cupsfilter", "-c", conf, "-p", ppd, "-m", "printer/zilt", "-e"};
    for (const std::string &o : options)
        argv.insert(argv.end(), {"-o", o});
    argv.push_back(document);
    zc::ran job = zc::run(argv);
    EXPECT_EQ(job.status, 0) << job.err;
    EXPECT_EQ(job.err.find("ERROR: ZILT raster"), std::string::npos) << job.err;
    return {job.out, job.err};
}

printed by_queue(const std::string &ppd, const std::vector<std::string> &queue_settings, int copies,
                 const std::vector<std::string> &options, const std::string &document)
{
    zc::scheduler cups;
    if (!cups.running()) {
        ADD_FAILURE() << "the system's cupsd does not run here: " << cups.why();
        // The empty stream tells the caller that nothing was printed; impressions stays -1.
        return {};
    }
    // Keeps the file name alone. A path without a slash also works, since npos + 1 wraps to 0.
    std::string file = ppd.substr(ppd.rfind('/') + 1);
    std::string model = (zc::under_test().installed ? "lsb/usr/zilt/" : "zilt/") + file;
    // -E must follow -p: there it enables the queue and lets it accept jobs, while before -p it
    // would ask for encryption.
    std::vector<std::string> add = {"lpadmin", "-p", "shop", "-E", "-v", cups.file_uri("shop.out"), "-m", model};
    for (const std::string &o : queue_settings)
        add.insert(add.end(), {"-o", o});
    zc::ran r = cups.cmd(add);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    std::vector<std::string> lp = {"lp", "-d", "shop", "-n", std::to_string(copies)};
    for (const std::string &o : options)
        lp.insert(lp.end(), {"-o", o});
    lp.push_back(document);
    std::string said;
    int id = cups.submit(lp, &said);
    EXPECT_GT(id, 0) << said;
    // Waiting comes before reading shop.out, which is whole only once the job has ended.
    EXPECT_EQ(cups.wait_job(id), IPP_JSTATE_COMPLETED) << cups.error_log();
    return {zt::read_file(cups.dir() + "/shop.out"), cups.error_log(), cups.job_impressions(id)};
}

}  // namespace zs
