// "Очистить схему…" in the window: the dialog shows what each pass changes before anything does,
// "Применить" is one step of the undo stack, the status bar shows the share of single stitches,
// and the scheme saved is byte for byte velmora-cli's with the same options.
// VELMORA_SCREENSHOT_DIR, when set, receives a picture of the dialog and of the window.
#include "app/cleanup_dialog.h"
#include "screenshot.h"
#include "app/data_module.h"
#include "app/main_window.h"
#include "app/scheme_editor.h"
#include "main_window_fixture.h"
#include "picture/picture_loader.h"
#include "scheme/scheme_cleanup.h"
#include "tests/read_file.h"
#include "view/paint/qt_bridge.h"
#include "view/qt/scheme_grid.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QUndoStack>
#include <QtTest>

#include <filesystem>
#include <functional>

using namespace velmora;
using test::SaveScreenshot;

namespace {

// The sample photograph that both the window and velmora-cli build from in the comparison below.
const std::filesystem::path kSample = std::filesystem::path(VELMORA_SAMPLES_DIR) / "cat-chelsea-451x300.jpg";

// Runs `answer` on the next clean-up dialog once it is shown.
void AnswerNextDialog(std::function<void(CleanupDialog&)> answer)
{
    // trigger() blocks in the dialog's modal loop, so this timer runs inside that loop, checking
    // every 10 ms until a CleanupDialog is the active modal widget.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
        auto* dialog = qobject_cast<CleanupDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        // The timer is stopped before `answer` runs, so a dialog that stays open is not answered
        // twice. deleteLater defers deleting the timer until control is back in the event loop,
        // because the timer is still emitting its own timeout.
        poll->stop();
        poll->deleteLater();
        answer(*dialog);
    });
    poll->start(10);
}

} // namespace

class CleanupWindowTest : public test::MainWindowFixture {
    Q_OBJECT

private slots:
    // Each test starts from a freshly built scheme.
    void init()
    {
        OpenWindow();
        window_->resize(1000, 700);
        // As the New command builds: the picture loaded, the scheme built, the picture's name kept.
        DM->SourcePicture = LoadPicture(kSample);
        window_->BuildScheme(MakeSchemeRequest(DM->SourcePicture, {80, {}, 30, {}, true}));
        DM->Session->Scheme.pictureName = kSample.string();
        // Marked saved, the fresh build counts as unmodified, so SchemeModified reflects only what
        // the test does.
        DM->Session->MarkSchemeSaved();
    }

    void cleanup() { CloseWindow(); }

    void applyIsOneUndoableStepAndMatchesTheTool()
    {
        const SchemeDocument built = DM->Session->Scheme;
        const double shareBuilt = SingleStitchShare(built);
        // The confetti pass needs single stitches to remove, so that the later 0,0 % shows a
        // change.
        QVERIFY(shareBuilt > 0.1);
        QCOMPARE(window_->lb_SingleStitches->text(), SingleStitchText(shareBuilt));
        QVERIFY(window_->lb_SingleStitches->text().startsWith(QStringLiteral("Одиночных крестиков: ")));
        DM->UpdateActions();
        QVERIFY(DM->ac_EditCleanUp->isEnabled());
        QCOMPARE(DM->ac_EditCleanUp->text(), QStringLiteral("Очистить схему…"));

        // These are the settings the dialog is given below, and the options velmora-cli gets later
        // as --drop-unused, --min-stitches 20 and --remove-confetti=2.
        const CleanupOptions chosen{true, 20, 2};
        // Capturing by reference works because the lambda runs while trigger() is still on this
        // stack.
        AnswerNextDialog([&](CleanupDialog& dialog) {
            dialog.cb_Unused->setChecked(true);
            dialog.cb_Fewest->setChecked(true);
            dialog.ed_Fewest->setValue(20);
            dialog.cb_Confetti->setChecked(true);
            dialog.ed_Confetti->setValue(2);
            QCOMPARE(dialog.Options(), chosen);
            // What the passes change, before they do.
            SchemeDocument preview = built;
            // The preview runs on a copy, so the real scheme stays untouched until Ok. passes[2]
            // is the count shown by the confetti label, formatted with Russian digit grouping.
            const CleanupResult result = CleanUpScheme(preview, chosen, DM->Session->SchemeSource);
            QVERIFY(dialog.lb_Confetti->text().startsWith(
                QStringLiteral("изменится крестиков: %1").arg(QLocale(QLocale::Russian).toString(result.passes[2].stitches))));
            QVERIFY(dialog.lb_Share->text().endsWith(QStringLiteral("после очистки: 0,0 %")));
            // The dialog only previews; the scheme changes after Ok closes it.
            QCOMPARE(DM->Session->Scheme.chart, built.chart); // nothing yet
            SaveScreenshot(dialog, "cleanup-dialog");
            dialog.Buttons->button(QDialogButtonBox::Ok)->click();
        });
        DM->ac_EditCleanUp->trigger();

        // The expected result comes from CleanUpScheme directly, with the same options and source,
        // independent of the window.
        SchemeDocument expected = built;
        CleanUpScheme(expected, chosen, DM->Session->SchemeSource);
        QCOMPARE(DM->Session->Scheme.chart, expected.chart);
        QCOMPARE(DM->Session->Scheme.legend, expected.legend);
        QVERIFY(DM->Session->Scheme.picture == expected.picture);
        QVERIFY(window_->ChartGrid->cellTable() == expected.chart);
        QVERIFY(window_->LegendGrid->cellTable() == expected.legend);
        QCOMPARE(window_->lb_SingleStitches->text(), QStringLiteral("Одиночных крестиков: 0,0 %"));
        QVERIFY(DM->Session->SchemeModified());
        // The whole clean-up is one command on the undo stack, whatever number of passes ran.
        QCOMPARE(DM->Session->Editor->UndoStack->count(), 1);
        SaveScreenshot(*window_, "cleanup-window");

        // One undo takes the whole clean-up back, cell for cell; redo makes it again.
        DM->UpdateActions();
        // UpdateActions is called just before this, because a disabled QAction ignores trigger().
        DM->ac_EditUndo->trigger();
        QCOMPARE(DM->Session->Scheme.chart, built.chart);
        QCOMPARE(DM->Session->Scheme.legend, built.legend);
        QVERIFY(DM->Session->Scheme.picture == built.picture);
        QCOMPARE(window_->lb_SingleStitches->text(), SingleStitchText(shareBuilt));
        DM->UpdateActions();
        DM->ac_EditRedo->trigger();
        QCOMPARE(DM->Session->Scheme.chart, expected.chart);
        QCOMPARE(DM->Session->Scheme.legend, expected.legend);

        // Saved, it is the scheme velmora-cli makes with the same options, to the byte.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const std::filesystem::path saved = ToPath(folder.filePath(QStringLiteral("cat.velmora")));
        DM->Session->SaveScheme(saved);
        QProcess tool;
        // The fabric count is taken from the window's scheme, so both files carry the same count.
        tool.start(QStringLiteral(VELMORA_CLI_PATH),
                   {QString::fromStdString(kSample.string()), QStringLiteral("--width"), QStringLiteral("80"),
                    QStringLiteral("--dither"), QStringLiteral("--fabric"),
                    QString::number(DM->Session->Scheme.fabricCount),
                    QStringLiteral("--drop-unused"), QStringLiteral("--min-stitches"), QStringLiteral("20"),
                    QStringLiteral("--remove-confetti=2"), QStringLiteral("--formats"), QStringLiteral("json"),
                    QStringLiteral("--out"), folder.filePath(QStringLiteral("tool"))});
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), 0);
        const std::string window = ReadFileText(saved);
        // An empty read on both sides would otherwise compare equal.
        QVERIFY(!window.empty());
        QVERIFY(window == ReadFileText(ToPath(folder.filePath(QStringLiteral("tool/scheme.json")))));
    }

    void cancelAndNothingChosenChangeNothing()
    {
        const SchemeDocument built = DM->Session->Scheme;
        AnswerNextDialog([](CleanupDialog& dialog) {
            for (QCheckBox* box : {dialog.cb_Unused, dialog.cb_Fewest, dialog.cb_Confetti})
                box->setChecked(false);
            // With every pass unchecked there is nothing to apply, so Ok is disabled and the
            // confetti label shows a dash.
            QVERIFY(!dialog.Buttons->button(QDialogButtonBox::Ok)->isEnabled());
            QCOMPARE(dialog.lb_Confetti->text(), QStringLiteral("—"));
            QVERIFY(!dialog.ed_Fewest->isEnabled());
            dialog.cb_Fewest->setChecked(true);
            QVERIFY(dialog.Buttons->button(QDialogButtonBox::Ok)->isEnabled());
            SaveScreenshot(dialog, "cleanup-dialog-fewest-only");
            dialog.Buttons->button(QDialogButtonBox::Cancel)->click();
        });
        DM->ac_EditCleanUp->trigger();
        QCOMPARE(DM->Session->Scheme.chart, built.chart);
        QCOMPARE(DM->Session->Scheme.legend, built.legend);
        // Cancel pushes nothing and leaves the scheme marked saved.
        QCOMPARE(DM->Session->Editor->UndoStack->count(), 0);
        QVERIFY(!DM->Session->SchemeModified());
    }
};

QTEST_MAIN(CleanupWindowTest)
#include "cleanup_window_test.moc"
