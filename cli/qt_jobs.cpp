// velmora-cli-qt: the module of velmora-cli's Qt parts (see qt_jobs.h).
#include "cli/qt_jobs.h"

#include "files/run_folder.h"
#include "view/paint/symbol_glyphs.h"

#include <QGuiApplication>
#include <QHashFunctions>

#include <filesystem>
#include <iostream>
#include <memory>

#include <sys/stat.h>

namespace velmora::cli {
namespace {

std::unique_ptr<QGuiApplication> application;
std::shared_ptr<RunFolder> runtimeHolder;
int qtArgc = 1;
char* qtArgv[] = {nullptr, nullptr};

// Qt's notes about the environment (no runtime folder, a font it substituted) mean nothing to the
// user of a tool that shows no window; its errors still reach stderr.
void QtMessagesToStderr(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::cerr << "velmora-cli: " << message.toStdString() << '\n';
}

// Qt looks for a runtime folder as it starts; where the session has none (XDG_RUNTIME_DIR unset,
// as under cron, ssh or in a container) it makes one of its own in the temporary folder and leaves
// it there. It is given one in the run's private folder there instead, which goes with the run and
// which a later run removes should this one be killed. Where none can be made, Qt does as it did.
void GiveQtARuntimeFolder()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    std::error_code error;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    std::shared_ptr<RunFolder> folder = error ? nullptr : RunFolder::In(temporary, error);
    if (!folder)
        return;
    const std::filesystem::path runtime = folder->path() / "runtime";
    if (::mkdir(runtime.c_str(), 0700) != 0)
        return;
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime.native()));
    runtimeHolder = std::move(folder);
#endif
}

// Fonts and the PDF writer need a GUI application, but nothing is shown: no display is needed.
// Qt gets the program's name only: the tool's own arguments are no options of Qt's.
void Start(char* programName)
{
    GiveQtARuntimeFolder();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(QtMessagesToStderr);
    qtArgv[0] = programName;
    // The PDF writer puts a file's fonts in the order of a hash table: with Qt's random seed, two
    // runs of one job would write their fonts in different orders. The tool hashes no one's input.
    QHashSeed::setDeterministicGlobalSeed();
    application = std::make_unique<QGuiApplication>(qtArgc, qtArgv);
}

void Stop()
{
    application.reset();
    if (runtimeHolder) {
        qunsetenv("XDG_RUNTIME_DIR");
        runtimeHolder.reset();
    }
}

SymbolAreaGlyphs SymbolGlyphs(std::string_view face) { return InstalledSymbolGlyphs(face); }

void WriteWorkbook(OutputFile& file, const SchemeWorkbookInput& input) { WriteSchemeWorkbook(file, input); }

const QtJobs kJobs{Start, Stop, SymbolGlyphs, WriteWorkbook, WriteSchemePdfs};

} // namespace
} // namespace velmora::cli

#ifdef _WIN32
extern "C" __declspec(dllexport)
#else
extern "C"
#endif
const velmora::cli::QtJobs* velmora_cli_qt_jobs()
{
    return &velmora::cli::kJobs;
}
