// The job's inputs in the scheduler log: command line and page headers.
#include <cstdio>
#include <cstring>

#include "util.h"

namespace {

// The 32 bits of a header field as they came in the stream. Flag and enum
// fields may hold any value there, which their C types cannot carry.
template <typename Field>
unsigned raw(const Field &field)
{
    static_assert(sizeof(Field) == sizeof(unsigned));
    unsigned v;
    std::memcpy(&v, &field, sizeof v);
    return v;
}

// A header flag as the log shows it.
const char *truth(unsigned b) { return b ? "TRUE" : "FALSE"; }

// An unsigned header field as a signed decimal, as the log has always shown it.
int sd(unsigned v) { return static_cast<int>(v); }

}  // namespace

// Write the command line to the scheduler log.
void dump_args(int argc, char *argv[])
{
    char tmpbuf[255];  // a long options argument is cut, as the log has always shown it
    for (int i = 0; i < argc; ++i) {
        if (argv != nullptr && argv[i] != nullptr)
            snprintf(tmpbuf, sizeof tmpbuf, "argv[%d]  = %s", i, argv[i]);
        else
            snprintf(tmpbuf, sizeof tmpbuf, "DEBUG: argv[%d]  = NONE\n", i);
        msg(DMP, tmpbuf);
    }
}

// Write a page header's fields to the scheduler log.
void dump_header(cups_page_header_t h)
{
    say("INFO: AdvanceDistance:%d\n", sd(h.AdvanceDistance));
    say("INFO: AdvanceMedia:%d\n", sd(raw(h.AdvanceMedia)));
    say("INFO: Collate:%s\n", truth(raw(h.Collate)));
    say("INFO: CutMedia:%d\n", sd(raw(h.CutMedia)));
    say("INFO: Duplex:%s\n", truth(raw(h.Duplex)));
    say("INFO: HWResolution:%d%d\n", sd(h.HWResolution[0]), sd(h.HWResolution[1]));
    say("INFO: ImagingBoundingBox:left%d, bottom%d, right%d, top%d\n", sd(h.ImagingBoundingBox[0]),
            sd(h.ImagingBoundingBox[1]), sd(h.ImagingBoundingBox[2]), sd(h.ImagingBoundingBox[3]));
    say("INFO: InsertSheet:%s\n", truth(raw(h.InsertSheet)));
    say("INFO: cups_jog_t:%d\n", sd(raw(h.Jog)));
    say("INFO: cups_edge_t:%d\n", sd(raw(h.LeadingEdge)));
    say("INFO: ManualFeed:%s\n", truth(raw(h.ManualFeed)));
    say("INFO: Margins:%d%d\n", sd(h.Margins[0]), sd(h.Margins[1]));
    say("INFO: MediaClass:%.64s\n", h.MediaClass);
    say("INFO: MediaColor:%.64s\n", h.MediaColor);
    say("INFO: MediaPosition:%d\n", sd(h.MediaPosition));
    say("INFO: MediaType:%.64s\n", h.MediaType);
    say("INFO: MediaWeight:%d\n", sd(h.MediaWeight));
    say("INFO: MirrorPrint:%s\n", truth(raw(h.MirrorPrint)));
    say("INFO: NegativePrint:%s\n", truth(raw(h.NegativePrint)));
    say("INFO: NumCopies:%d\n", sd(h.NumCopies));
    say("INFO: Orientation:%d\n", sd(raw(h.Orientation)));
    say("INFO: OutputFaceUp:%s\n", truth(raw(h.OutputFaceUp)));
    say("INFO: OutputType:%.64s\n", h.OutputType);
    say("INFO: PageSize:%d%d\n", sd(h.PageSize[0]), sd(h.PageSize[1]));
    say("INFO: Separations:%s\n", truth(raw(h.Separations)));
    say("INFO: TraySwitch:%s\n", truth(raw(h.TraySwitch)));
    say("INFO: Tumble:%s\n", truth(raw(h.Tumble)));
    say("INFO: cupsBitsPerColor:%d\n", sd(h.cupsBitsPerColor));
    say("INFO: cupsBitsPerPixel:%d\n", sd(h.cupsBitsPerPixel));
    say("INFO: cupsBytesPerLine:%d\n", sd(h.cupsBytesPerLine));
    say("INFO: cupsColorOrder:%d\n", sd(raw(h.cupsColorOrder)));
    say("INFO: cupsColorSpace:%d\n", sd(raw(h.cupsColorSpace)));
    say("INFO: cupsCompression:%d\n", sd(h.cupsCompression));
    say("INFO: cupsHeight:%d\n", sd(h.cupsHeight));
    say("INFO: cupsMediaType:%d\n", sd(h.cupsMediaType));
    say("INFO: cupsRowCount:%d\n", sd(h.cupsRowCount));
    say("INFO: cupsRowFeed:%d\n", sd(h.cupsRowFeed));
    say("INFO: cupsRowStep:%d\n", sd(h.cupsRowStep));
    say("INFO: cupsWidth:%d\n", sd(h.cupsWidth));
    say("INFO: cupsHeight:%d\n", sd(h.cupsHeight));
}
