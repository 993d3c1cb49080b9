// A printing system without a printer, so that the tests of the PDF path
// check the same on a machine that has a default printer as on one without.
#pragma once

#include "print/layer/print_system.h"
#include "tests/scoped_seam.h"

namespace dorv::testing {

class NoPrinterSystem : public print::PrintingSystem {
public:
    QString defaultPrinter() override { return {}; }
    bool hasPrinters() override { return false; }
    // With no printer there is nothing to hand a job to; a job that tries
    // anyway is refused loudly.
    print::Submission submit(const QString &, const QString &, const QString &) override {
        return {print::Submission::Refused, "no printer in this test"};
    }
};

// Puts a NoPrinterSystem in place for its lifetime.
class NoPrinterScope {
    NoPrinterSystem system_;
    ScopedSeam<&print::SetPrintSystem> installed_{&system_};
};

}  // namespace dorv::testing
