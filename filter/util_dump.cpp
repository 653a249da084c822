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
    static char tmpbuf[255];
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
    FILE *e = stderr;
    fprintf(e, "INFO: AdvanceDistance:%d\n", sd(h.AdvanceDistance));
    fprintf(e, "INFO: AdvanceMedia:%d\n", sd(raw(h.AdvanceMedia)));
    fprintf(e, "INFO: Collate:%s\n", truth(raw(h.Collate)));
    fprintf(e, "INFO: CutMedia:%d\n", sd(raw(h.CutMedia)));
    fprintf(e, "INFO: Duplex:%s\n", truth(raw(h.Duplex)));
    fprintf(e, "INFO: HWResolution:%d%d\n", sd(h.HWResolution[0]), sd(h.HWResolution[1]));
    fprintf(e, "INFO: ImagingBoundingBox:left%d, bottom%d, right%d, top%d\n", sd(h.ImagingBoundingBox[0]),
            sd(h.ImagingBoundingBox[1]), sd(h.ImagingBoundingBox[2]), sd(h.ImagingBoundingBox[3]));
    fprintf(e, "INFO: InsertSheet:%s\n", truth(raw(h.InsertSheet)));
    fprintf(e, "INFO: cups_jog_t:%d\n", sd(raw(h.Jog)));
    fprintf(e, "INFO: cups_edge_t:%d\n", sd(raw(h.LeadingEdge)));
    fprintf(e, "INFO: ManualFeed:%s\n", truth(raw(h.ManualFeed)));
    fprintf(e, "INFO: Margins:%d%d\n", sd(h.Margins[0]), sd(h.Margins[1]));
    fprintf(e, "INFO: MediaClass:%.64s\n", h.MediaClass);
    fprintf(e, "INFO: MediaColor:%.64s\n", h.MediaColor);
    fprintf(e, "INFO: MediaPosition:%d\n", sd(h.MediaPosition));
    fprintf(e, "INFO: MediaType:%.64s\n", h.MediaType);
    fprintf(e, "INFO: MediaWeight:%d\n", sd(h.MediaWeight));
    fprintf(e, "INFO: MirrorPrint:%s\n", truth(raw(h.MirrorPrint)));
    fprintf(e, "INFO: NegativePrint:%s\n", truth(raw(h.NegativePrint)));
    fprintf(e, "INFO: NumCopies:%d\n", sd(h.NumCopies));
    fprintf(e, "INFO: Orientation:%d\n", sd(raw(h.Orientation)));
    fprintf(e, "INFO: OutputFaceUp:%s\n", truth(raw(h.OutputFaceUp)));
    fprintf(e, "INFO: OutputType:%.64s\n", h.OutputType);
    fprintf(e, "INFO: PageSize:%d%d\n", sd(h.PageSize[0]), sd(h.PageSize[1]));
    fprintf(e, "INFO: Separations:%s\n", truth(raw(h.Separations)));
    fprintf(e, "INFO: TraySwitch:%s\n", truth(raw(h.TraySwitch)));
    fprintf(e, "INFO: Tumble:%s\n", truth(raw(h.Tumble)));
    fprintf(e, "INFO: cupsBitsPerColor:%d\n", sd(h.cupsBitsPerColor));
    fprintf(e, "INFO: cupsBitsPerPixel:%d\n", sd(h.cupsBitsPerPixel));
    fprintf(e, "INFO: cupsBytesPerLine:%d\n", sd(h.cupsBytesPerLine));
    fprintf(e, "INFO: cupsColorOrder:%d\n", sd(raw(h.cupsColorOrder)));
    fprintf(e, "INFO: cupsColorSpace:%d\n", sd(raw(h.cupsColorSpace)));
    fprintf(e, "INFO: cupsCompression:%d\n", sd(h.cupsCompression));
    fprintf(e, "INFO: cupsHeight:%d\n", sd(h.cupsHeight));
    fprintf(e, "INFO: cupsMediaType:%d\n", sd(h.cupsMediaType));
    fprintf(e, "INFO: cupsRowCount:%d\n", sd(h.cupsRowCount));
    fprintf(e, "INFO: cupsRowFeed:%d\n", sd(h.cupsRowFeed));
    fprintf(e, "INFO: cupsRowStep:%d\n", sd(h.cupsRowStep));
    fprintf(e, "INFO: cupsWidth:%d\n", sd(h.cupsWidth));
    fprintf(e, "INFO: cupsHeight:%d\n", sd(h.cupsHeight));
}
