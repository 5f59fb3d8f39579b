/*
 * Gathers the shell's error reporting. RunGuarded runs a step and shows any exception that escapes
 * it in an error box through the current prompter; a cancelled write ends the step silently. The
 * other functions build texts for the screen: a message as HTML lines with path lines kept
 * unbroken, UTF-8 conversion, a system reason that prefers its Russian translation, and the
 * not-written exception that RunGuarded later shows.
 */
#include "error_box.h"

#include "prompter.h"
#include "files/output_file.h"
#include "files/system_reason.h"
#include "scheme/thread_edit.h"
#include "view/paint/qt_bridge.h"

#include <QApplication>
#include <QDir>
#include <QRegularExpression>
#include <QStringList>

#include <exception>
#include <stdexcept>
#include <string>

namespace velmora {
namespace {

void ShowErrorBox(const QString& text)
{
    CurrentPrompter().ShowError(QApplication::activeWindow(), QString::fromUtf8(kApplicationTitle), text);
}

QString Sentence(QString phrase)
{
    if (!phrase.isEmpty()) {
        // Only the first letter is raised, and a full stop is added if missing; an empty phrase
        // comes back empty.
        phrase[0] = phrase[0].toUpper();
        if (!phrase.endsWith(QLatin1Char('.')))
            phrase += QLatin1Char('.');
    }
    return phrase;
}

} // namespace

QString ErrorBoxText(const QString& message)
{
    // Matches a leading slash, a drive letter with a backslash, or a double backslash.
    static const QRegularExpression path(QStringLiteral(R"(^(/|[A-Za-z]:\\|\\\\))"));
    QStringList lines;
    for (const QString& line : message.split(QLatin1Char('\n'))) {
        // Escaped before the markup is added, so a "<" or "&" in the text shows as written.
        const QString escaped = line.toHtmlEscaped();
        lines << (path.match(line).hasMatch() ? QStringLiteral("<nobr>") + escaped + QStringLiteral("</nobr>") : escaped);
    }
    return lines.join(QStringLiteral("<br>"));
}

QString MessageText(std::string_view message)
{
    return QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size()));
}

QString SystemReasonText(int errorNumber, std::string_view systemText)
{
    const std::string russian = RussianSystemReason(errorNumber);
    // An empty translation means none exists for this number.
    return MessageText(russian.empty() ? systemText : std::string_view(russian));
}

void ThrowNotWritten(const FileWriteError& error, const std::filesystem::path& file)
{
    QString text = QStringLiteral("Не удалось записать файл\n") + QDir::toNativeSeparators(ToQString(file));
    const QString reason = SystemReasonText(error.errorNumber(), error.reason());
    if (!reason.isEmpty())
        text += QLatin1Char('\n') + reason;
    // Thrown as a plain std::runtime_error, so RunGuarded shows its text as it is.
    throw std::runtime_error(text.toStdString());
}

bool RunGuarded(const std::function<void()>& step)
{
    try {
        step();
        return true;
    } catch (const WriteCancelled&) {
        // The user's own choice: the step stops without a word.
    } catch (const ThreadEditError& refused) {
        ShowErrorBox(Sentence(MessageText(refused.russian())));
    } catch (const std::exception& error) {
        ShowErrorBox(MessageText(error.what()));
    } catch (...) {
        ShowErrorBox(QStringLiteral("Неизвестная ошибка"));
    }
    return false;
}

} // namespace velmora
