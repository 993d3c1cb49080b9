/*
 * Holds the shared load and save machinery. A process-wide flag lets only one workbook operation
 * run at a time. RetryStep reruns a failing service step, waiting between tries in PumpWait so GUI
 * events still come in, and WaitNotice tells the GUI when such a wait begins and ends.
 * LoadWorkbook tries TXBiff first and falls back to a ServiceSession; SaveWorkbook always uses a
 * session, and both hold the flag for their whole run. The timing, counters, reader switch and
 * last load path are plain globals with no synchronization.
 */
#include "schooldata/access.h"

#include <algorithm>
#include <optional>
#include <thread>
#include <utility>

#include "schooldata/workbook_lock.h"
#include "workbook/xbiff.h"

namespace dorv {

namespace {

// A function-local static, so the hook exists before anything installs one.
EventPumpHook &pumpHook() {
    static EventPumpHook hook;
    return hook;
}

WaitNoticeHook &waitNoticeHook() {
    static WaitNoticeHook hook;
    return hook;
}

RetryTiming retryTiming;
bool operationRunning = false;
// Counts the WaitNotice objects alive. Nested waits each add one, so WorkbookWaitRunning stays
// true until the outermost wait ends.
int waitsRunning = 0;
bool readerPathEnabled = true;
LoadPath lastLoadPath = LoadPath::None;

std::string busyMessage(const std::string &path) { return "ファイル " + path + " は他のプログラムが使用中です"; }

// Refuses a second workbook operation while one runs: one started from an
// event handled during a retry wait would otherwise interleave with the open
// workbook of the first.
class OperationGuard {
public:
    OperationGuard() {
        // An operation started from an event pumped during a wait finds the flag set and throws
        // before it touches any workbook.
        if (operationRunning)
            throw WorkbookBusyError("ほかのブックの読み書きが終わっていません。終わってからもう一度操作してください");
        operationRunning = true;
    }
    ~OperationGuard() { operationRunning = false; }
    OperationGuard(const OperationGuard &) = delete;
    OperationGuard &operator=(const OperationGuard &) = delete;
};

}  // namespace

EventPumpHook SetEventPumpHook(EventPumpHook hook) { return std::exchange(pumpHook(), std::move(hook)); }

bool PumpWait(std::uint32_t ms) {
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        auto now = clock::now();
        if (now >= deadline) return true;
        // A true return from the hook is a quit request, so the wait ends early with false.
        if (pumpHook() && pumpHook()()) return false;
        // A short sleep keeps the wait from spinning; events still come in
        // every millisecond.
        now = clock::now();
        if (now >= deadline) return true;
        // Sleeps the remaining time or 1 ms, whichever is smaller. A 50 ms wait therefore runs
        // about fifty rounds of pumping events.
        std::this_thread::sleep_for(std::min<clock::duration>(deadline - now, std::chrono::milliseconds(1)));
    }
}

WaitNoticeHook SetWaitNoticeHook(WaitNoticeHook hook) { return std::exchange(waitNoticeHook(), std::move(hook)); }

WaitNotice::WaitNotice(const std::string &path) {
    ++waitsRunning;
    // The count is undone here because a constructor that throws never gets its destructor run.
    try {
        if (waitNoticeHook()) waitNoticeHook()(path);
    } catch (...) {
        --waitsRunning;
        throw;
    }
}

WaitNotice::~WaitNotice() {
    --waitsRunning;
    try {
        // The empty path tells the hook that the wait is over. The catch below keeps the
        // destructor from throwing.
        if (waitNoticeHook()) waitNoticeHook()("");
    } catch (...) {
        // The wait is over whatever the window does; nothing to tell.
    }
}

RetryTiming SetRetryTiming(RetryTiming timing) { return std::exchange(retryTiming, timing); }
RetryTiming GetRetryTiming() { return retryTiming; }

void RetryStep(const std::string &path, const std::function<void()> &step) {
    const auto start = std::chrono::steady_clock::now();
    std::string busy = busyMessage(path);
    std::optional<WaitNotice> notice;
    for (;;) {
        // Only ExcelTemporaryError is retried. Any other exception from the step leaves RetryStep
        // at once.
        try {
            step();
            return;
        } catch (const ExcelTemporaryError &e) {
            // A desktop program's lock file is named, so that a stale one can be found.
            const auto *desktop = dynamic_cast<const DesktopHeldError *>(&e);
            // Rebuilt on each failure, so the final error carries the lock-file note of the latest
            // failure only.
            busy = busyMessage(path) + (desktop ? DesktopLockNote(desktop->lockFile()) : "");
            // The limit is checked only after a failure, and each round costs at least one
            // interval. With the defaults of 50 ms and 15000 ms, that is at most about 300 tries.
            if (std::chrono::steady_clock::now() - start >= retryTiming.limit) throw ExcelError(busy);
        }
        // Created on the first failure only, so a step that succeeds at once shows no wait. It
        // ends when RetryStep returns or throws.
        if (!notice) notice.emplace(path);
        auto ms = static_cast<std::uint32_t>(retryTiming.interval.count());
        if (!PumpWait(ms)) throw ExcelError(busy);
    }
}

ServiceSession::ServiceSession(const std::string &path, OpenFor use) : path_(path) {
    RetryStep(path_, [&] { app_.Connect(); });
    app_.setVisible(false);
    RetryStep(path_, [&] { book_.Open(app_, path_, use); });
}

ServiceSession::~ServiceSession() {
    if (closed_) return;
    try {
        if (book_.isOpen()) book_.Close(false);
        app_.Quit();
    } catch (...) {
        // Leaving on another failure already; the workbook is released by
        // its own destructor.
    }
}

TExcelWorksheet &ServiceSession::sheet(const std::string &name) {
    RetryStep(path_, [&] { sheet_ = book_.worksheet(name); });
    return sheet_;
}

void ServiceSession::close(bool saveChanges) {
    // Set before Close, so that a Close that throws is not repeated by the destructor.
    closed_ = true;
    book_.Close(saveChanges);
    app_.Quit();
}

void LoadWorkbook(const LoadPlan &plan) {
    OperationGuard guard;
    // Reset first, so a load that fails reports None.
    lastLoadPath = LoadPath::None;
    if (plan.clear) plan.clear();
    if (readerPathEnabled) {
        try {
            TXBiff reader;
            reader.OnReadCell = [&](TXBiff &, int sheetNo, int row, int col, int, const std::string &data, bool &) {
                // Negative indices are dropped before the casts to unsigned.
                if (!plan.onReadCell || sheetNo < 0 || row < 0 || col < 0) return;
                plan.onReadCell(static_cast<unsigned>(sheetNo), static_cast<unsigned>(row), static_cast<unsigned>(col),
                                data);
            };
            reader.Open(plan.path);
            lastLoadPath = LoadPath::Reader;
            return;
        } catch (...) {
            // Whatever stopped the reader, the service reads the same cells.
        }
    }
    ServiceSession session(plan.path, OpenFor::Reading);
    if (plan.service) plan.service(session);
    // Grade workbooks are closed with saving, but Close saves only when a cell was written.
    session.close(plan.kind == WorkbookKind::Grade);
    lastLoadPath = LoadPath::Service;
}

void SaveWorkbook(const std::string &path, const std::function<void(ServiceSession &)> &write) {
    OperationGuard guard;
    ServiceSession session(path);
    write(session);
    session.close(true);
}

bool WorkbookOperationRunning() { return operationRunning; }

bool WorkbookWaitRunning() { return waitsRunning > 0; }

bool SetReaderPathEnabled(bool enabled) { return std::exchange(readerPathEnabled, enabled); }

LoadPath LastLoadPath() { return lastLoadPath; }

std::string CellAddress(unsigned col, unsigned row) {
    std::string letters;
    // Works in bijective base 26. Column 25 gives n=26, then 'Z'. Column 26 gives n=27: first 'A'
    // with n=1, then another 'A', so "AA".
    unsigned n = col + 1;
    while (n > 0) {
        --n;
        letters.insert(letters.begin(), static_cast<char>('A' + n % 26));
        n /= 26;
    }
    return letters + std::to_string(row);
}

void ForEachSlot(std::uint8_t classCount, const std::function<void(int slot)> &fn) {
    // Clamped so slots stay within 1..420. A classCount of 0 calls nothing.
    const int classes = std::min<int>(classCount, kMaxClasses);
    for (int c = 1; c <= classes; ++c)
        for (int n = 1; n <= kStudentsPerClass; ++n) fn(SlotOf(c, n));
}

void ForEachModifiedSlot(const std::uint8_t (&modified)[421], std::uint8_t classCount,
                         const std::function<void(int slot)> &fn) {
    ForEachSlot(classCount, [&](int slot) {
        if (modified[slot]) fn(slot);
    });
}

// Also zeroes index 0, which no slot uses.
void ClearFlags(std::uint8_t (&flags)[421]) { std::fill(std::begin(flags), std::end(flags), std::uint8_t{0}); }

}  // namespace dorv
