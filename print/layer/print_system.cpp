/*
 * Implements the printing system with Qt's printer list for names and CUPS for submission. submit
 * sends the PDF with the media option A4, then asks the scheduler for the queue's state to sort
 * the answer: a taken job on a stopped queue is Waiting, and a refused one becomes NotFound or
 * Rejecting by that state, else Refused with the scheduler's error text. PrintSystem returns the
 * replacement SetPrintSystem installed, otherwise a function-local instance.
 */
#include "print/layer/print_system.h"

#include <QPrinterInfo>

#include <cups/cups.h>

#include <cstdlib>
#include <cstring>
#include <utility>

namespace dorv::print {
namespace {

PrintingSystem *installed = nullptr;

enum class QueueState { Unknown, Missing, Stopped, Rejecting, Ready };

// The queue's state as the scheduler tells it now; Unknown when it cannot
// be asked.
QueueState QueueOf(const QByteArray &printer) {
    cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, printer.constData(), nullptr);
    // Only a not-found error means the printer is gone; any other failure leaves the state
    // Unknown.
    if (dest == nullptr)
        return cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND ? QueueState::Missing : QueueState::Unknown;
    const char *state = cupsGetOption("printer-state", dest->num_options, dest->options);
    const char *accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    QueueState queue = QueueState::Ready;
    // Not accepting wins over stopped: a stopped queue that also rejects jobs reports Rejecting.
    if (accepting != nullptr && std::strcmp(accepting, "false") == 0) queue = QueueState::Rejecting;
    else if (state != nullptr && std::atoi(state) == IPP_PSTATE_STOPPED) queue = QueueState::Stopped;
    cupsFreeDests(1, dest);
    return queue;
}

}  // namespace

QString PrintingSystem::defaultPrinter() { return QPrinterInfo::defaultPrinterName(); }

bool PrintingSystem::hasPrinters() { return !QPrinterInfo::availablePrinterNames().isEmpty(); }

Submission PrintingSystem::submit(const QString &printer, const QString &pdf, const QString &title) {
    const QByteArray name = printer.toLocal8Bit();
    cups_option_t *options = nullptr;
    int count = cupsAddOption("media", "A4", 0, &options);
    const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, name.constData(), pdf.toLocal8Bit().constData(),
                                   title.toUtf8().constData(), count, options);
    cupsFreeOptions(count, options);
    // cupsPrintFile2 returns the new job's id, or 0 when the job was not taken.
    if (job > 0) return {QueueOf(name) == QueueState::Stopped ? Submission::Waiting : Submission::Printing, {}};
    // The scheduler's words go only where its state says nothing we know.
    const char *said = cupsLastErrorString();
    const QString reason = said != nullptr && *said != '\0' ? QString::fromUtf8(said) : QStringLiteral("理由不明");
    // Unknown, Stopped or Ready on a failed submission all fall to Refused with the scheduler's
    // reason.
    switch (QueueOf(name)) {
    case QueueState::Missing: return {Submission::NotFound, {}};
    case QueueState::Rejecting: return {Submission::Rejecting, {}};
    default: return {Submission::Refused, reason};
    }
}

PrintingSystem &PrintSystem() {
    static PrintingSystem machine;
    return installed != nullptr ? *installed : machine;
}

// std::exchange hands back the previous pointer, so a test can put it back when done.
PrintingSystem *SetPrintSystem(PrintingSystem *system) { return std::exchange(installed, system); }

}  // namespace dorv::print
