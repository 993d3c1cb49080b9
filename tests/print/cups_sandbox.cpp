/*
 * Runs a private CUPS scheduler for the tests: it writes cupsd's configuration, two printer PPDs
 * and printers.conf into a temporary folder, forks cupsd on a socket there, and waits until lpstat
 * answers. The constructor runs once, through the static in get(). Any failure stores a reason in
 * problem_ and ends setup early. Every later command goes through run(), which always adds "-h
 * socket" so it reaches this scheduler. The destructor stops the child.
 */
#include "cups_sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdlib>

namespace dorv::testing {
namespace {

// Limit for one client command, and again for reaping it after a kill, so run() can block for up
// to twice this long.
constexpr int kCommandMs = 10000;
// Start-up budget, spent in 100 ms polls, so about 150 rounds before the constructor gives up.
constexpr int kStartMs = 15000;

// Succeeds only if the file opens and write does not return -1. Empty text also counts as success.
bool Write(const QString &path, const QString &text) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text.toUtf8()) >= 0;
}

// Any paper other than "A4" gets Letter dimensions but keeps its own name. A4 is 595x842 points
// with area 18 18 577 824, i.e. 595-18 and 842-18; Letter gives 612-18=594 and 792-18=774. The
// cupsFilter cost-0 "-" entry sends PDF on unfiltered.
QString Ppd(const CupsPrinter &printer) {
    const bool a4 = printer.paper == "A4";
    const QString size = a4 ? "595 842" : "612 792";
    const QString area = a4 ? "18 18 577 824" : "18 18 594 774";
    const QString p = printer.paper;
    return QString(R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "DORVTEST.PPD"
*Manufacturer: "Dorv"
*Product: "(Test Laser)"
*ModelName: "Test Laser"
*ShortNickName: "Test Laser"
*NickName: "Test Laser"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*TTRasterizer: Type42
*cupsFilter: "application/vnd.cups-pdf 0 -"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: %1
*PageSize %1/%1: "<</PageSize[%2]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: %1
*PageRegion %1/%1: "<</PageSize[%2]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: %1
*ImageableArea %1/%1: "%3"
*DefaultPaperDimension: %1
*PaperDimension %1/%1: "%2"
*DefaultFont: Courier
*Font Courier: Standard "(002.004S)" Standard ROM
)ppd")
        .arg(p, size, area);
}

}  // namespace

// A function-local static is built on first use and destroyed at program exit, so the destructor
// stops cupsd then.
CupsSandbox &CupsSandbox::get() {
    static CupsSandbox sandbox;
    return sandbox;
}

// The same path serves as cupsd's Listen address, as the -h of every command, and as CUPS_SERVER.
QString CupsSandbox::socket() const { return root_.filePath("cups.sock"); }

// Each early return leaves pid_ at -1, so the destructor does nothing.
CupsSandbox::CupsSandbox() {
    if (::geteuid() != 0) {
        problem_ = "the scheduler of the tests runs as root only";
        return;
    }
    // The temporary folder could not be created.
    if (!root_.isValid()) {
        problem_ = "no temporary folder";
        return;
    }
    // The daemon's filters run as "lp": it must reach the folders.
    QFile::setPermissions(root_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                            QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::ExeOther);
    const QDir root(root_.path());
    // mkpath results are not checked. These folders must match the paths in cups-files.conf below.
    for (const char *dir : {"etc/ppd", "spool", "tmp", "cache", "state", "log"}) root.mkpath(dir);
    const QString etc = root.filePath("etc");
    // Only this program talks to it: no authentication, no browsing.
    const QString conf = QString(R"(LogLevel warn
Listen %1
Browsing No
WebInterface No
DefaultAuthType None
PreserveJobFiles Yes
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess all
  JobPrivateValues none
  SubscriptionPrivateAccess all
  SubscriptionPrivateValues none
  <Limit All>
    Order allow,deny
    Allow all
  </Limit>
</Policy>
DefaultPolicy default
)")
                             .arg(socket());
    const QString files =
        QString(R"(ServerRoot %1
RequestRoot %2
TempDir %3
CacheDir %4
StateDir %5
ErrorLog %6
AccessLog %7
PageLog %7
FileDevice Yes
SystemGroup root
)")
            .arg(etc, root.filePath("spool"), root.filePath("tmp"), root.filePath("cache"), root.filePath("state"),
                 root.filePath("log/error_log"), root.filePath("log/access_log"));
    // kWideMargins becomes the DefaultPrinter. Each printer's Info is its name, and its output is
    // discarded.
    QString printers;
    for (const CupsPrinter &p : {kWideMargins, kLetterOnly}) {
        Write(QDir(etc).filePath("ppd/" + p.name + ".ppd"), Ppd(p));
        printers += QString("<%1 %2>\nInfo %2\nDeviceURI file:///dev/null\nState Idle\nAccepting Yes\n</%1>\n")
                        .arg(p.name == kWideMargins.name ? "DefaultPrinter" : "Printer", p.name);
    }
    // The writes short-circuit, so the first failure skips the rest.
    if (!Write(QDir(etc).filePath("cupsd.conf"), conf) || !Write(QDir(etc).filePath("cups-files.conf"), files) ||
        !Write(QDir(etc).filePath("printers.conf"), printers)) {
        problem_ = "the configuration could not be written";
        return;
    }

    // Built before fork, so the child only calls prctl, getppid, execl and _exit.
    const QByteArray cupsd = "/usr/sbin/cupsd";
    const QByteArray confPath = QDir(etc).filePath("cupsd.conf").toLocal8Bit();
    const QByteArray filesPath = QDir(etc).filePath("cups-files.conf").toLocal8Bit();
    // Saved before fork so the child can detect a parent that died before the death signal was
    // armed.
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ == 0) {
        // The scheduler goes with the test program, however that ends.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent is already gone, PR_SET_PDEATHSIG would never fire, so the child exits
        // instead of leaving an orphan cupsd.
        if (::getppid() != parent) ::_exit(1);
        ::execl(cupsd.constData(), "cupsd", "-f", "-c", confPath.constData(), "-s", filesPath.constData(),
                static_cast<char *>(nullptr));
        ::_exit(127);
    }
    // fork failed; pid_ is negative, which the destructor skips.
    if (pid_ < 0) {
        problem_ = "cupsd could not be started";
        return;
    }
    // CUPS_SERVER points libcups in this process at the sandbox. Clearing LPDEST and PRINTER keeps
    // the environment from overriding the scheduler's default printer.
    qputenv("CUPS_SERVER", socket().toLocal8Bit());
    qunsetenv("LPDEST");
    qunsetenv("PRINTER");
    for (int waited = 0;; waited += 100) {
        int status = 0;
        // The child has already exited, for example through _exit(127) after a failed exec. Once
        // it is reaped, pid_ is cleared so no reused pid is signalled.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            // An existing error_log means cupsd ran and logged something. Without it, the exec
            // most likely failed.
            problem_ = "cupsd ended at once: " + QString::fromLocal8Bit(QFile(root.filePath("log/error_log")).exists()
                                                                            ? QByteArray("see its error_log")
                                                                            : QByteArray("is it installed?"));
            return;
        }
        // The socket file alone is not enough; lpstat -r must also exit with 0.
        if (QFileInfo::exists(socket()) && run("/usr/bin/lpstat", {"-r"})) break;
        if (waited >= kStartMs) {
            problem_ = "cupsd did not answer";
            return;
        }
        QThread::msleep(100);
    }
}

// Sends SIGTERM and polls for up to 5 s in 50 ms steps. After that it sends SIGKILL and waits
// without a limit.
CupsSandbox::~CupsSandbox() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    for (int waited = 0; waited < 5000; waited += 50) {
        if (::waitpid(pid_, nullptr, WNOHANG) == pid_) return;
        QThread::msleep(50);
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
}

// Output is merged and discarded. A program that is missing or stays past kCommandMs counts as
// false, as does a crash or a nonzero exit.
bool CupsSandbox::run(const QString &program, const QStringList &arguments) const {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, QStringList{"-h", socket()} + arguments);
    if (!process.waitForFinished(kCommandMs)) {
        process.kill();
        process.waitForFinished(kCommandMs);
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool CupsSandbox::enable(const QString &printer, bool enable) {
    return run(enable ? "/usr/sbin/cupsenable" : "/usr/sbin/cupsdisable", {printer});
}

// -E both enables the printer and makes it accept jobs.
bool CupsSandbox::add(const CupsPrinter &printer) {
    // The scheduler deletes a removed printer's PPD: each addition brings
    // its own.
    const QString ppd = root_.filePath(printer.name + "-added.ppd");
    // The PPD is written to the sandbox root, not etc/ppd.
    return Write(ppd, Ppd(printer)) &&
           run("/usr/sbin/lpadmin", {"-p", printer.name, "-v", "file:///dev/null", "-P", ppd, "-E"});
}

bool CupsSandbox::remove(const QString &printer) { return run("/usr/sbin/lpadmin", {"-x", printer}); }

// Sets the scheduler's default printer, which libcups clients in this process then see.
bool CupsSandbox::makeDefault(const QString &printer) { return run("/usr/sbin/lpadmin", {"-d", printer}); }

bool CupsSandbox::accept(const QString &printer, bool accept) {
    return run(accept ? "/usr/sbin/cupsaccept" : "/usr/sbin/cupsreject", {printer});
}

// Only spool files starting with "d" are returned, sorted by name; CUPS names job data files d
// plus the job number, so name order follows job order.
QStringList CupsSandbox::documents() const {
    const QDir spool(root_.filePath("spool"));
    QStringList paths;
    for (const QString &name : spool.entryList({"d*"}, QDir::Files, QDir::Name)) paths << spool.filePath(name);
    return paths;
}

}  // namespace dorv::testing
