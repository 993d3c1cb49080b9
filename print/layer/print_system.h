// The machine's printing system as the print jobs see it: which printer is
// the default one, whether there is any printer, and handing a printer a
// finished document. Behind one replaceable object so that tests can put in
// a system of their own.
#pragma once

#include <QString>

namespace dorv::print {

// How the printing system answered a document handed to it.
struct Submission {
    enum Outcome {
        Printing,   // taken, and the printer is working
        Waiting,    // taken, but the printer is stopped: the job waits in its queue
        NotFound,   // no such printer (any longer)
        Rejecting,  // the printer takes no jobs
        Refused,    // not taken, for `reason`
    };
    Outcome outcome = Printing;
    // The printing system's own words, for Refused.
    QString reason;
};

class PrintingSystem {
public:
    virtual ~PrintingSystem() = default;

    // The default printer's name; empty when there is none.
    virtual QString defaultPrinter();
    // Whether the system knows any printer at all, default or not.
    virtual bool hasPrinters();
    // Hands the PDF file `pdf` to `printer` as one job titled `title`, on A4
    // paper, and tells what became of it.
    virtual Submission submit(const QString &printer, const QString &pdf, const QString &title);
};

PrintingSystem &PrintSystem();
// Puts `system` in place (not owned); nullptr brings back the machine's own.
// Returns the one it replaces.
PrintingSystem *SetPrintSystem(PrintingSystem *system);

}  // namespace dorv::print
