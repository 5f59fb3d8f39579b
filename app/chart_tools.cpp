/*
 * Turns mouse work on the chart grid into scheme edits on the undo stack, and builds the tool bar
 * that picks the tool and the current thread. An event filter on the chart viewport hands each
 * mouse event to ChartMouse while a tool is checked. ChartMouse dispatches by tool and event type
 * to the pencil, fill, eyedropper, selection and backstitch steps. Most edits go through Apply,
 * which makes the edit through a function that the undo command keeps so it can make the edit
 * again. A pencil stroke is applied piece by piece while it is dragged, and EndStroke folds it
 * into one undo step. A transparent overlay paints the selection frame and the line being drawn
 * from the tools' state, placing them with CornerPoint.
 */
#include "chart_tools.h"

#include "action.h"
#include "error_box.h"
#include "scheme/chart_frame.h"
#include "scheme/thread_edit.h"
#include "stitch_commands.h"
#include "thread_chooser_dialog.h"
#include "view/paint/qt_bridge.h"
#include "view/qt/scheme_grid.h"

#include <QActionGroup>
#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace velmora {

// Paints over the chart grid what a tool shows while it works: the selection's frame and the line
// of backstitch being drawn, placed from their stitches and corners as the grid is scrolled and
// zoomed now. It lies over the grid's viewport and lets the mouse through.
class ChartToolOverlay final : public QWidget {
public:
    ChartToolOverlay(QWidget* viewport, const ChartTools& tools) : QWidget(viewport), tools_(tools)
    {
        setObjectName(QStringLiteral("ChartToolOverlay"));
        // Mouse events go through to the viewport beneath, where ChartTools' event filter handles
        // them.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        // Sized once here; the filter's Resize case keeps it matching the viewport afterwards.
        resize(viewport->size());
    }

    // The corners of the line being drawn.
    std::optional<std::pair<QPoint, QPoint>> line;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRect selection = tools_.Selection();
        if (!selection.isEmpty()) {
            // The far corner is the one past the bottom-right stitch, pulled back a pixel so the
            // outline ends on the last pixel of the selection's cells rather than on the next
            // cell's first.
            const QRect frame(tools_.CornerPoint(selection.topLeft()),
                              tools_.CornerPoint(selection.bottomRight() + QPoint(1, 1)) - QPoint(1, 1));
            // Black dashes on white read on every colour of cell.
            painter.setPen(QPen(Qt::white, 1));
            painter.drawRect(frame);
            painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
            painter.drawRect(frame);
        }
        if (line) {
            painter.setRenderHint(QPainter::Antialiasing);
            // A translucent pen keeps the cells under the line visible while it is dragged.
            painter.setPen(QPen(QColor(0, 0, 0, 160), 3, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(tools_.CornerPoint(line->first), tools_.CornerPoint(line->second));
        }
    }

private:
    const ChartTools& tools_;
};

namespace {

// Indexes the catalogue table directly, so `dmc` must be a valid index and never a negative
// not-found result.
QString ThreadName(int dmc) { return QString::fromLatin1(DMCTable[static_cast<std::size_t>(dmc)].Name); }

// The stitches of a straight run from `from` to `to`, both included: a fast drag leaves no gaps.
std::vector<QPoint> StitchesBetween(QPoint from, QPoint to)
{
    std::vector<QPoint> run;
    // An integer line walk: dx is kept positive and dy negative, and `error` tracks the drift from
    // the ideal line, so each step moves in x, in y, or in both.
    const int dx = std::abs(to.x() - from.x()), dy = -std::abs(to.y() - from.y());
    const int sx = from.x() < to.x() ? 1 : -1, sy = from.y() < to.y() ? 1 : -1;
    // Worked example, (0,0) to (2,1): dx=2, dy=-1, error=1; the first step moves x and y to (1,1)
    // with error 2; the next moves only x to (2,1). The run is (0,0), (1,1), (2,1).
    int error = dx + dy;
    for (QPoint at = from;;) {
        run.push_back(at);
        // The check comes after the push, so `to` itself is in the run, and a press with no move
        // gives a run of one stitch.
        if (at == to)
            break;
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            at.rx() += sx;
        }
        if (twice <= dx) {
            error += dx;
            at.ry() += sy;
        }
    }
    return run;
}

// Projects p onto the line through a and b and clamps the parameter, so points beyond the ends
// measure to the ends; a zero-length segment measures to a. E.g. p=(5,3), a=(0,0), b=(10,0):
// t=0.5, nearest (5,0), distance 3.
double DistanceToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF ab = b - a;
    const double length2 = QPointF::dotProduct(ab, ab);
    const double t = length2 == 0 ? 0 : std::clamp(QPointF::dotProduct(p - a, ab) / length2, 0.0, 1.0);
    const QPointF nearest = a + t * ab;
    return std::hypot(p.x() - nearest.x(), p.y() - nearest.y());
}

int ChartWidth(const SchemeDocument& document) { return ChartWidth(document.chart); }
int ChartHeight(const SchemeDocument& document) { return ChartHeight(document.chart); }

} // namespace

ChartTools::ChartTools(QWidget& page, SchemeGrid& chart, SchemeGrid& legend,
                       std::function<SchemeDocument&()> document, QUndoStack& undo,
                       std::function<void(const StitchEdit&)> shown, std::function<void()> reshown)
    : QObject(&page), chart_(chart), legend_(legend), document_(std::move(document)), undo_(undo),
      shown_(std::move(shown)),
      // A crop, its undo and its redo give the chart another shape: the selection's stitches are
      // others there, or not on the chart at all.
      reshown_([this, reshown = std::move(reshown)] {
          SetSelectionRect(QRect());
          reshown();
      }),
      thread_(FindDmc("310"))
{
    setObjectName(QStringLiteral("ChartTools"));
    // Must run before SetCurrentThread below, which writes into lb_ToolThread created here.
    CreateToolBar(page);
    overlay_ = new ChartToolOverlay(chart_.viewport(), *this);
    // Hidden until SetShown(true) shows it along with the tool bar.
    overlay_->hide();
    // Kept so that eventFilter can compare against them without asking the grids (see its
    // comment).
    chartViewport_ = chart_.viewport();
    legendViewport_ = legend_.viewport();
    chartViewport_->installEventFilter(this);
    legendViewport_->installEventFilter(this);
    SetCurrentThread(thread_);
}

HintedAction* ChartTools::MakeTool(const char* name, const char* caption, const char* hint, const char* image, int key)
{
    auto* action = new HintedAction(QString::fromUtf8(caption), this);
    action->setObjectName(QString::fromUtf8(name));
    action->SetHint(QString::fromUtf8(hint));
    action->setIcon(QIcon(QStringLiteral(":/images/") + QLatin1String(image)));
    action->setCheckable(true);
    action->setShortcut(QKeySequence(key));
    // The key fires only while the focus is inside a widget holding the action, which is why
    // CreateToolBar also adds the tools to the page.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Stays disabled until UpdateActions finds a ready scheme and a shown tool bar.
    action->setEnabled(false);
    // Joining the group makes the tools exclusive, and the tool bar is filled from the group's
    // actions.
    tools_->addAction(action);
    return action;
}

HintedAction* ChartTools::MakeCommand(const char* name, const char* caption, const char* hint, const char* image,
                                 std::function<void()> execute)
{
    auto* action = new HintedAction(QString::fromUtf8(caption), this);
    action->setObjectName(QString::fromUtf8(name));
    action->SetHint(QString::fromUtf8(hint));
    // A command may have no icon; the thread chooser passes nullptr.
    if (image != nullptr)
        action->setIcon(QIcon(QStringLiteral(":/images/") + QLatin1String(image)));
    action->setEnabled(false);
    // RunGuarded turns an exception from the command, such as a refused edit, into an error box
    // instead of letting it leave the slot.
    connect(action, &QAction::triggered, this, [execute = std::move(execute)] { RunGuarded(execute); });
    return action;
}

void ChartTools::CreateToolBar(QWidget& page)
{
    tools_ = new QActionGroup(this);
    // ExclusiveOptional lets the checked tool be unchecked by triggering it again, which gives
    // Tool::None. SetShown relies on this to put the tools away.
    tools_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    ac_ToolPencil = MakeTool("ac_ToolPencil", "Карандаш",
                             "Карандаш|Крестики текущей ниткой: щелчок или протяжка; правая кнопка стирает до ткани (P)",
                             "tool_pencil.png", Qt::Key_P);
    ac_ToolFill = MakeTool("ac_ToolFill", "Заливка",
                           "Заливка|Отдать текущей нитке все крестики одной нитки, связанные по сторонам клеток (F)",
                           "tool_fill.png", Qt::Key_F);
    ac_ToolEyedropper = MakeTool("ac_ToolEyedropper", "Пипетка",
                                 "Пипетка|Сделать текущей нитку крестика под щелчком (I)", "tool_eyedropper.png",
                                 Qt::Key_I);
    ac_ToolSelection = MakeTool("ac_ToolSelection", "Выделение",
                                "Выделение|Выделить прямоугольник крестиков, чтобы залить, стереть или обрезать его (R)",
                                "tool_selection.png", Qt::Key_R);
    ac_ToolBackstitch = MakeTool(
        "ac_ToolBackstitch", "Бэкстич",
        "Бэкстич|Линия текущей ниткой от угла клетки до угла: нажать, протянуть, отпустить; правая кнопка на "
        "линии удаляет её (B)",
        "tool_backstitch.png", Qt::Key_B);
    // On any change of tool, an open stroke is committed and a half-dragged selection or line is
    // dropped, so the new tool starts with no drag state.
    connect(tools_, &QActionGroup::triggered, this, [this] {
        EndStroke();
        dragFrom_.reset();
        overlay_->line.reset();
        overlay_->update();
        chart_.viewport()->setCursor(CurrentTool() == Tool::None ? Qt::ArrowCursor : Qt::CrossCursor);
    });

    ac_ToolThread = MakeCommand("ac_ToolThread", "Нитка…",
                                "Нитка|Выбрать текущую нитку из каталога; нитка, которой нет в схеме, войдёт в неё "
                                "со свободным символом",
                                nullptr, [this] {
                                    // The chooser opens at the current thread and is given the
                                    // scheme, so it can mark the threads already in it.
                                    ThreadChooserDialog chooser(chart_.window(), thread_, document_());
                                    chooser.setWindowTitle(QStringLiteral("Нитка для рисования"));
                                    chooser.lb_Replaced->setText(
                                        QStringLiteral("Текущая нитка %1. Ближайшие по цвету — первыми.")
                                            .arg(ThreadName(thread_)));
                                    chooser.lb_Marks->setText(QStringLiteral("● — нитка уже есть в схеме."));
                                    chooser.Buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Выбрать"));
                                    // A Chosen() below zero means nothing was picked, and the
                                    // current thread stays.
                                    if (chooser.exec() == QDialog::Accepted && chooser.Chosen() >= 0)
                                        SetCurrentThread(chooser.Chosen());
                                });
    ac_ToolSelectionFill = MakeCommand("ac_ToolSelectionFill", "Залить выделение",
                                       "Залить выделение|Все крестики выделения — текущей ниткой", "tool_fill.png",
                                       [this] { SetSelectionStitches(thread_, QStringLiteral("заливка выделения")); });
    ac_ToolSelectionErase = MakeCommand(
        "ac_ToolSelectionErase", "Стереть выделение", "Стереть выделение|Стереть крестики выделения до ткани", nullptr,
        [this] { SetSelectionStitches(kDmcWhite, QStringLiteral("стирание выделения")); });
    ac_ToolSelectionErase->setShortcut(QKeySequence(Qt::Key_Delete));
    ac_ToolSelectionErase->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    ac_ToolCrop = MakeCommand("ac_ToolCrop", "Обрезать по выделению",
                              "Обрезать по выделению|Оставить от схемы только выделенные крестики", "tool_crop.png",
                              [this] { CropToSelection(); });

    ChartToolBar = new QToolBar(&page);
    ChartToolBar->setObjectName(QStringLiteral("ChartToolBar"));
    ChartToolBar->setIconSize(QSize(16, 16));
    ChartToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The tools are added in group order, which is the order of their MakeTool calls above.
    for (QAction* tool : tools_->actions())
        ChartToolBar->addAction(tool);
    ChartToolBar->addSeparator();
    lb_ToolThread = new QLabel(ChartToolBar);
    lb_ToolThread->setObjectName(QStringLiteral("lb_ToolThread"));
    lb_ToolThread->setToolTip(QStringLiteral("Текущая нитка"));
    lb_ToolThread->setStatusTip(QStringLiteral("Нитка, которой рисуют инструменты; щелчок по строке таблицы "
                                               "символов или пипетка выбирают другую"));
    ChartToolBar->addWidget(lb_ToolThread);
    ChartToolBar->addAction(ac_ToolThread);
    ChartToolBar->widgetForAction(ac_ToolThread)->setObjectName(QStringLiteral("tb_ToolThread"));
    ChartToolBar->addSeparator();
    ChartToolBar->addAction(ac_ToolSelectionFill);
    ChartToolBar->addAction(ac_ToolSelectionErase);
    ChartToolBar->addAction(ac_ToolCrop);
    // The commands show their text beside the icon; the tools stay icon-only.
    for (QAction* action : {ac_ToolThread, ac_ToolSelectionFill, ac_ToolSelectionErase, ac_ToolCrop})
        qobject_cast<QToolButton*>(ChartToolBar->widgetForAction(action))->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The keys work where the chart has the focus.
    page.addActions(tools_->actions());
    // The Delete shortcut needs the action on the page too, for the same reason as the tools'
    // keys.
    page.addAction(ac_ToolSelectionErase);
    // The bar goes first in the page's layout only when that is a box layout; otherwise it is just
    // a child of the page.
    if (auto* layout = qobject_cast<QBoxLayout*>(page.layout()))
        layout->insertWidget(0, ChartToolBar);
    ChartToolBar->hide();
}

ChartTools::Tool ChartTools::CurrentTool() const
{
    // With ExclusiveOptional, at most one action is checked; when none is, the result is
    // Tool::None.
    const QAction* checked = tools_->checkedAction();
    if (checked == ac_ToolPencil)
        return Tool::Pencil;
    if (checked == ac_ToolFill)
        return Tool::Fill;
    if (checked == ac_ToolEyedropper)
        return Tool::Eyedropper;
    if (checked == ac_ToolSelection)
        return Tool::Selection;
    if (checked == ac_ToolBackstitch)
        return Tool::Backstitch;
    return Tool::None;
}

void ChartTools::SetCurrentThread(int dmc)
{
    thread_ = dmc;
    const QColor colour = ToQColor(DMCTable[static_cast<std::size_t>(dmc)].Color);
    // Rich text: a run of non-breaking spaces on the thread's colour serves as a swatch, then the
    // name, escaped because it is put into markup.
    lb_ToolThread->setText(QStringLiteral("<span style=\"background-color:%1\">&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;</span>"
                                          "&nbsp;%2&nbsp;")
                               .arg(colour.name(), ThreadName(dmc).toHtmlEscaped()));
}

void ChartTools::SetShown(bool shown)
{
    if (!shown) {
        // Triggering the checked action unchecks it and runs the group's triggered handler, so an
        // open stroke ends and any drag is dropped.
        if (QAction* checked = tools_->checkedAction())
            checked->trigger();
        SetSelectionRect(QRect());
    }
    ChartToolBar->setVisible(shown);
    overlay_->setVisible(shown);
}

void ChartTools::Reset()
{
    // Unlike EndStroke, this neither takes back the stroke's pieces nor pushes them; it only
    // forgets them.
    strokeThread_.reset();
    strokeChanges_.clear();
    strokeEdits_.clear();
    dragFrom_.reset();
    overlay_->line.reset();
    SetSelectionRect(QRect());
}

void ChartTools::UpdateActions(bool schemeReady)
{
    // isVisibleTo the parent tests the bar's own shown state rather than whether the page is on
    // screen, so the tools stay enabled while another page is in front.
    const bool on = schemeReady && ChartToolBar->isVisibleTo(ChartToolBar->parentWidget());
    for (QAction* tool : tools_->actions())
        tool->setEnabled(on);
    ac_ToolThread->setEnabled(on);
    // The selection commands also need a non-empty selection.
    for (QAction* action : {ac_ToolSelectionFill, ac_ToolSelectionErase, ac_ToolCrop})
        action->setEnabled(on && !selection_.isEmpty());
}

bool ChartTools::eventFilter(QObject* watched, QEvent* event)
{
    // The viewports are compared as they were kept: the filter still sees their events while the
    // grids are being destroyed, when a grid can no longer be asked for its viewport.
    if (watched == chartViewport_) {
        switch (event->type()) {
        case QEvent::Resize:
            // Keeps the overlay covering the whole viewport.
            overlay_->resize(static_cast<QWidget*>(watched)->size());
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
            // With a tool checked, all four mouse events are consumed and the grid never sees
            // them; with none, they go on to the grid.
            if (CurrentTool() != Tool::None) {
                auto* mouse = static_cast<QMouseEvent*>(event);
                // Any error from the tool is shown by RunGuarded, and the event is consumed either
                // way.
                RunGuarded([this, mouse] { ChartMouse(*mouse); });
                return true;
            }
            break;
        default:
            break;
        }
    } else if (watched == legendViewport_ && event->type() == QEvent::MouseButtonPress) {
        // The legend press is only observed: the event still goes on to the legend grid, whatever
        // LegendPress returns.
        LegendPress(*static_cast<QMouseEvent*>(event));
    }
    return QObject::eventFilter(watched, event);
}

bool ChartTools::LegendPress(QMouseEvent& event)
{
    if (event.button() != Qt::LeftButton || !ChartToolBar->isVisibleTo(ChartToolBar->parentWidget()))
        return false;
    // Only the row matters; the thread is read from that row's Name column.
    const int row = legend_.CellAt(event.position().toPoint()).y();
    const CellTable& legend = document_().legend;
    // Row 0, and rows at or past rows(), are refused.
    if (row < 1 || row >= legend.rows())
        return false;
    const int dmc = FindDmc(legend.text(LegendColumn::Name, row));
    // A name not in the catalogue leaves the current thread as it was.
    if (dmc < 0)
        return false;
    SetCurrentThread(dmc);
    return true;
}

std::optional<QPoint> ChartTools::StitchAt(const QPoint& pos) const
{
    const QPoint cell = chart_.CellAt(pos);
    const SchemeDocument& document = document_();
    // Grid cells count from 1 while stitches count from 0, so the cell is shifted by one. E.g.
    // cell (1,1) is stitch (0,0), and cell (0,y) lies outside the chart.
    const QPoint stitch(cell.x() - 1, cell.y() - 1);
    if (stitch.x() < 0 || stitch.y() < 0 || stitch.x() >= ChartWidth(document) || stitch.y() >= ChartHeight(document))
        return std::nullopt;
    return stitch;
}

QPoint ChartTools::CornerAt(const QPoint& pos) const
{
    const SchemeDocument& document = document_();
    const int width = ChartWidth(document), height = ChartHeight(document);
    const QRect first = chart_.CellRect(1, 1), last = chart_.CellRect(width, height);
    // The point is clamped into the chart's cells, so a press beyond an edge still finds an edge
    // cell.
    const QPoint inside(std::clamp(pos.x(), first.left(), last.right()), std::clamp(pos.y(), first.top(), last.bottom()));
    const QPoint cell = chart_.CellAt(inside);
    const int col = std::clamp(cell.x(), 1, width), row = std::clamp(cell.y(), 1, height);
    const QRect rect = chart_.CellRect(col, row);
    // Rounds to the nearer side of the cell, using the unclamped point. In a cell 10 pixels wide
    // with left 40, x=44 gives 8 < 10 and the left corner col−1, while x=45 gives 10 ≥ 10 and
    // corner col. Points past the right edge give corner width, and points left of the chart give
    // 0.
    return {col - 1 + (2 * (pos.x() - rect.left()) >= rect.width() ? 1 : 0),
            row - 1 + (2 * (pos.y() - rect.top()) >= rect.height() ? 1 : 0)};
}

QPoint ChartTools::CornerPoint(QPoint corner) const
{
    const SchemeDocument& document = document_();
    const int width = ChartWidth(document), height = ChartHeight(document);
    // A corner past the last column or row has no cell of its own, so the last cell is used and
    // its far edge is returned. E.g. corner (width, 0) uses cell (width, 1) and gives its left
    // plus its width.
    const QRect rect = chart_.CellRect(std::min(corner.x() + 1, width), std::min(corner.y() + 1, height));
    return {corner.x() < width ? rect.left() : rect.left() + rect.width(),
            corner.y() < height ? rect.top() : rect.top() + rect.height()};
}

bool ChartTools::ChartMouse(QMouseEvent& event)
{
    const QPoint pos = event.position().toPoint();
    const std::optional<QPoint> stitch = StitchAt(pos);
    const Tool tool = CurrentTool();
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // The pencil takes both buttons, left drawing and right erasing; a stroke still open is
        // ended first.
        if (tool == Tool::Pencil && stitch && (event.button() == Qt::LeftButton || event.button() == Qt::RightButton)) {
            EndStroke();
            // The thread is fixed for the whole stroke, so choosing another thread mid-drag does
            // not change it.
            strokeThread_ = event.button() == Qt::LeftButton ? thread_ : kDmcWhite;
            // Starting from the pressed stitch makes the first PencilTo a run of one stitch.
            strokeLast_ = *stitch;
            PencilTo(*stitch);
        } else if (event.button() != Qt::LeftButton && !(tool == Tool::Backstitch && event.button() == Qt::RightButton)) {
            break;
        } else if (tool == Tool::Fill && stitch) {
            FillAt(*stitch);
        } else if (tool == Tool::Eyedropper && stitch) {
            PickAt(*stitch);
        } else if (tool == Tool::Selection && stitch) {
            // A press alone selects the one stitch under it.
            dragFrom_ = *stitch;
            SetSelectionRect(QRect(*stitch, QSize(1, 1)));
        } else if (tool == Tool::Backstitch && event.button() == Qt::RightButton) {
            RemoveLineAt(pos);
        } else if (tool == Tool::Backstitch) {
            dragFrom_ = CornerAt(pos);
            // The line starts with both ends at the pressed corner.
            overlay_->line = {*dragFrom_, *dragFrom_};
            overlay_->update();
        }
        break;
    case QEvent::MouseMove:
        // A move without a press has no stroke thread and draws nothing. Moves off the chart are
        // skipped, and the next move back on joins up with a straight run from the last stitch.
        if (tool == Tool::Pencil && strokeThread_ && stitch) {
            PencilTo(*stitch);
        } else if (tool == Tool::Selection && dragFrom_ && stitch) {
            SelectTo(*stitch);
        } else if (tool == Tool::Backstitch && dragFrom_) {
            overlay_->line = {*dragFrom_, CornerAt(pos)};
            overlay_->update();
        }
        break;
    case QEvent::MouseButtonRelease:
        if (tool == Tool::Pencil) {
            // A release of any button ends the stroke.
            EndStroke();
        } else if (tool == Tool::Selection) {
            if (dragFrom_ && stitch)
                SelectTo(*stitch);
            dragFrom_.reset();
        } else if (tool == Tool::Backstitch && dragFrom_ && event.button() == Qt::LeftButton) {
            EndLine(pos);
        }
        break;
    default:
        break;
    }
    return true;
}

void ChartTools::PencilTo(QPoint stitch)
{
    const int width = ChartWidth(document_());
    std::vector<StitchChange> changes;
    // The gap from the last stitch is filled in, and each stitch becomes the index y·width+x. E.g.
    // at width 50, stitch (3,2) is index 103.
    for (const QPoint at : StitchesBetween(strokeLast_, stitch))
        changes.push_back({at.y() * width + at.x(), *strokeThread_});
    strokeLast_ = stitch;
    StitchEdit edit;
    try {
        edit = SetStitches(document_(), changes);
    } catch (const ThreadEditError&) {
        strokeThread_.reset();
        EndStroke();
        throw;
    }
    // The changes are kept only after the edit took, so the remake in EndStroke repeats exactly
    // what was shown.
    strokeChanges_.insert(strokeChanges_.end(), changes.begin(), changes.end());
    shown_(edit);
    strokeEdits_.push_back(std::move(edit));
}

void ChartTools::EndStroke()
{
    // Cleared first, so Drawing() is false even when there is nothing to push.
    strokeThread_.reset();
    if (strokeEdits_.empty())
        return;
    // The pieces of the stroke are taken back and the stroke is made again as one edit: one step
    // to undo, which gives back every stitch as it was before the stroke.
    SchemeDocument& document = document_();
    const CellTable legendBefore = strokeEdits_.front().legendBefore;
    // The pieces are undone newest first, so each is taken back over the state it was made on.
    for (auto edit = strokeEdits_.rbegin(); edit != strokeEdits_.rend(); ++edit)
        UndoStitchEdit(document, *edit);
    strokeEdits_.clear();
    std::vector<StitchChange> changes = std::move(strokeChanges_);
    // A moved-from vector is valid but unspecified, so it is cleared to be sure it is empty.
    strokeChanges_.clear();
    // Made again as one edit, whose before-state is the scheme as it stood before the stroke.
    StitchEdit whole = SetStitches(document, changes);
    // A remake with no stitches and an unchanged legend is not pushed.
    if (whole.stitches.empty() && whole.legendBefore == document.legend)
        return;
    // The step is named from the first change's thread; an erasing stroke writes only kDmcWhite.
    const bool erased = !changes.empty() && changes.front().dmc == kDmcWhite;
    // The command also gets a function that makes the same changes again, along with document_ and
    // shown_.
    undo_.push(new StitchEditCommand(erased ? QStringLiteral("стирание") : QStringLiteral("рисование карандашом"),
                                     std::move(whole),
                                     [changes = std::move(changes)](SchemeDocument& d) { return SetStitches(d, changes); },
                                     document_, shown_));
}

void ChartTools::Apply(const QString& text, const std::function<StitchEdit(SchemeDocument&)>& make)
{
    // `make` runs on the document now; the same function goes to the command, so the edit can be
    // made again later.
    StitchEdit edit = make(document_());
    // An edit that changes no stitch, no backstitch and no legend is dropped, so a fill over its
    // own thread leaves no undo step.
    if (edit.stitches.empty() && !edit.backstitchesChanged && edit.legendBefore == document_().legend)
        return;
    undo_.push(new StitchEditCommand(text, std::move(edit), make, document_, shown_));
}

void ChartTools::FillAt(QPoint stitch)
{
    // The thread is copied into the function, so making the edit again uses this thread rather
    // than whatever is current then.
    const int dmc = thread_;
    Apply(QStringLiteral("заливка"), [stitch, dmc](SchemeDocument& document) {
        std::vector<StitchChange> changes;
        // The connected stitches are found again each time the edit is made, against the document
        // as it is then.
        for (const std::int32_t at :
             ConnectedStitches(document, stitch.y() * ChartWidth(document) + stitch.x()))
            changes.push_back({at, dmc});
        return SetStitches(document, changes);
    });
}

void ChartTools::PickAt(QPoint stitch)
{
    SetCurrentThread(ThreadOfStitch(document_(), stitch.x(), stitch.y()));
}

void ChartTools::RemoveLineAt(const QPoint& pos)
{
    const std::vector<Backstitch>& lines = document_().backstitches;
    // Near enough: a third of a cell, and never less than a few pixels at the smallest zoom.
    const double reach = std::max(4.0, chart_.CellRect(1, 1).width() / 3.0);
    std::optional<std::size_t> nearest;
    double best = reach;
    // The nearest line within reach wins; with <=, a later line at an equal distance replaces an
    // earlier one.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const double distance = DistanceToSegment(pos, CornerPoint({lines[i].x1, lines[i].y1}),
                                                  CornerPoint({lines[i].x2, lines[i].y2}));
        if (distance <= best) {
            best = distance;
            nearest = i;
        }
    }
    if (!nearest)
        return;
    // The line is copied by value, because the edit finds it again by equality.
    const Backstitch line = lines[*nearest];
    Apply(QStringLiteral("удаление линии бэкстича"), [line](SchemeDocument& document) {
        const auto& all = document.backstitches;
        // The search runs from the end, so among equal lines the last is removed; the reverse
        // position is turned into a forward index. E.g. with 3 lines and a match at rbegin, the
        // index is 3−0−1 = 2.
        const auto found = std::find(all.rbegin(), all.rend(), line);
        return RemoveBackstitch(document, static_cast<std::size_t>(all.rend() - found - 1));
    });
}

void ChartTools::EndLine(const QPoint& pos)
{
    const QPoint from = *dragFrom_, to = CornerAt(pos);
    dragFrom_.reset();
    overlay_->line.reset();
    overlay_->update();
    // Pressing and releasing on the same corner makes no line.
    if (from == to)
        return;
    const Backstitch line{thread_, from.x(), from.y(), to.x(), to.y()};
    Apply(QStringLiteral("линия бэкстича"), [line](SchemeDocument& document) { return AddBackstitch(document, line); });
}

void ChartTools::SelectTo(QPoint stitch)
{
    // Normalised, so a drag in any direction gives the same rectangle; the corners are inclusive,
    // so (2,3) to (4,3) is 3 stitches wide.
    SetSelectionRect(QRect(QPoint(std::min(dragFrom_->x(), stitch.x()), std::min(dragFrom_->y(), stitch.y())),
                           QPoint(std::max(dragFrom_->x(), stitch.x()), std::max(dragFrom_->y(), stitch.y()))));
}

void ChartTools::SetSelectionRect(QRect selection)
{
    selection_ = selection;
    overlay_->update();
}

void ChartTools::SetSelectionStitches(int dmc, const QString& text)
{
    // The rectangle is copied, so making the edit again covers the same stitches even after the
    // selection has moved.
    const QRect selection = selection_;
    Apply(text, [selection, dmc](SchemeDocument& document) {
        const int width = ChartWidth(document);
        std::vector<StitchChange> changes;
        for (int y = selection.top(); y <= selection.bottom(); ++y)
            for (int x = selection.left(); x <= selection.right(); ++x)
                changes.push_back({y * width + x, dmc});
        return SetStitches(document, changes);
    });
}

void ChartTools::CropToSelection()
{
    if (selection_.isEmpty())
        return;
    // The cropped scheme is built now and handed to the command together with the current
    // document.
    SchemeDocument cropped =
        CropScheme(document_(), {selection_.x(), selection_.y(), selection_.width(), selection_.height()});
    undo_.push(new CropCommand(document_(), std::move(cropped), document_, reshown_));
}

} // namespace velmora
