/*
 * Draws the print layout's fills, lines, strokes and texts with a QPainter on a printer or PDF
 * writer, scaled so that one unit is a tenth of a millimetre. Each text is shaped and measured
 * once and cached by font and text, and one-byte texts also get a per-font table of 256 slots.
 * TextRun gathers the texts that fit their clips into one pending glyph run per font face and
 * flushes them together; the texts that do not fit are drawn singly through Text.
 * PrintGridOnDevice opens the painter, derives the page size and runs PrintGridPages.
 * PrintGridToPdf sends the PDF writer's bytes through an adapter device into an OutputFile.
 */
#include "view/paint/qt_print_canvas.h"

#include "view/paint/qt_bridge.h"
#include "view/paint/symbol_glyphs.h"
#include "view/screen_units.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QIODevice>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

#include <cmath>
#include <exception>
#include <stdexcept>

namespace velmora {

namespace {

// Solid, and any value the switch does not list, falls through to a solid line.
Qt::PenStyle QtPenStyle(PenStyle style)
{
    switch (style) {
    case PenStyle::Dash: return Qt::DashLine;
    case PenStyle::Dot: return Qt::DotLine;
    case PenStyle::DashDot: return Qt::DashDotLine;
    case PenStyle::DashDotDot: return Qt::DashDotDotLine;
    case PenStyle::Solid: break;
    }
    return Qt::SolidLine;
}

// The first character that is neither a letter nor a digit in a format of the system.
std::string SeparatorOf(const QString& format, const char* fallback)
{
    // Letters, digits, spaces and the apostrophes that quote literal text are skipped. For
    // example, "dd.MM.yyyy" yields "." and "HH:mm" yields ":"; a format made only of letters
    // yields the fallback.
    for (const QChar c : format)
        if (!c.isLetterOrNumber() && !c.isSpace() && c != QLatin1Char('\''))
            return QString(c).toStdString();
    return fallback;
}

} // namespace

QtPrintCanvas::QtPrintCanvas(QPainter& painter, QPagedPaintDevice& device) : painter_(painter), device_(device)
{
    // Each unit becomes logicalDpi / kTenthsMmPerInch device pixels on each axis, so every later
    // coordinate is in tenths of a millimetre.
    painter_.resetTransform();
    painter_.scale(static_cast<double>(device_.logicalDpiX()) / kTenthsMmPerInch,
                   static_cast<double>(device_.logicalDpiY()) / kTenthsMmPerInch);
}

const QtPrintCanvas::Shaped& QtPrintCanvas::Shape(const PaperFont& font, std::string_view text)
{
    const GridFont& f = font.font;
    // Built in place and in binary: this runs three times for every printed cell.
    const int fields[3] = {f.charset, font.height,
                           (f.style.bold ? 1 : 0) | (f.style.italic ? 2 : 0) | (f.style.underline ? 4 : 0) |
                               (f.style.strikeOut ? 8 : 0)};
    // The NUL ends the name, so the fixed-size field bytes and then the text always start at a
    // known place. Two fonts that differ only in charset, height or style therefore get different
    // keys.
    key_.assign(f.name);
    key_.push_back('\0');
    key_.append(reinterpret_cast<const char*>(fields), sizeof fields);
    key_.append(text);
    if (const auto found = shaped_.find(key_); found != shaped_.end())
        return found->second;
    // At kMaxShaped entries the whole cache is dropped. The oneByte_ tables point into shaped_, so
    // they and runFont_ must be cleared with it, or they would dangle.
    if (shaped_.size() >= kMaxShaped) {
        shaped_.clear();
        oneByte_.clear();
        runFont_ = nullptr;
    }

    GlyphRun run = ShapeText(f, text);
    // Because the painter is scaled, one font pixel is one tenth of a millimetre; the floor of 1
    // still gives a usable font for a zero or negative height.
    run.font.setPixelSize(std::max(1, font.height));
    // Positions are worked out in tenths of a millimetre; hinting at that scale would distort them.
    run.font.setHintingPreference(QFont::PreferNoHinting);
    const QFontMetricsF metrics(run.font, &device_);
    Shaped shaped;
    shaped.ascent = metrics.ascent();
    shaped.lineHeight = static_cast<int>(std::lround(metrics.ascent() + metrics.descent()));
    shaped.width = static_cast<int>(std::lround(metrics.horizontalAdvance(run.text)));
    shaped.font = run.font;
    shaped.text = run.text;
    // Element references of an unordered_map survive rehashing, so the returned reference holds
    // until the next clear.
    return shaped_.emplace(key_, std::move(shaped)).first->second;
}

// "gh" carries both an ascender and a descender, so the rounded ascent plus descent covers a full
// line.
int QtPrintCanvas::LineHeight(const PaperFont& font) { return Shape(font, "gh").lineHeight; }

int QtPrintCanvas::TextWidth(const PaperFont& font, std::string_view text) { return Shape(font, text).width; }

void QtPrintCanvas::FillRect(const PaperRect& rect, ColorValue color)
{
    // Right and bottom are exclusive, so the width is right minus left and the height is bottom
    // minus top.
    painter_.fillRect(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top), ToPaperQColor(color));
}

void QtPrintCanvas::Line(int x1, int y1, int x2, int y2, const GridPen& pen, PenStyle style)
{
    // A page has a million lines in a few pens: setting an unchanged pen would write it out again.
    const QPen qpen(ToPaperQColor(pen.Color), std::max(1, pen.Width), QtPenStyle(style), Qt::SquareCap);
    if (painter_.pen() != qpen)
        painter_.setPen(qpen);
    painter_.drawLine(x1, y1, x2, y2);
}

void QtPrintCanvas::Stroke(int x1, int y1, int x2, int y2, int width, ColorValue color, const PaperRect& clip)
{
    const PlacedStroke stroke{x1, y1, x2, y2, width, color};
    // A single stroke goes through the run path so that it gets the same clip, antialiasing and
    // save/restore.
    StrokeRun(std::span(&stroke, 1), clip);
}

void QtPrintCanvas::StrokeRun(std::span<const PlacedStroke> strokes, const PaperRect& clip)
{
    if (strokes.empty())
        return;
    // The clip and the pen set once for the run, not once a stroke: a PDF writes out the whole
    // graphics state each time they change.
    painter_.save();
    painter_.setClipRect(QRect(clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top));
    painter_.setRenderHint(QPainter::Antialiasing);
    for (const PlacedStroke& s : strokes) {
        // Round caps and joins give the round ends that PrintCanvas::Stroke promises.
        const QPen pen(ToPaperQColor(s.color), std::max(1, s.width), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        if (painter_.pen() != pen)
            painter_.setPen(pen);
        painter_.drawLine(s.x1, s.y1, s.x2, s.y2);
    }
    painter_.restore();
}

void QtPrintCanvas::Text(int x, int y, std::string_view text, const PaperFont& font, const PaperRect* clip)
{
    const Shaped& shaped = Shape(font, text);
    if (shaped.text.isEmpty())
        return;
    // The box the text inks, before it is turned; only a text that leaves its clip needs one.
    QRect box(x, y, shaped.width, shaped.lineHeight);
    // A turn of 90 makes the text run upward from (x, y), so its box lies above y: lineHeight wide
    // and width tall.
    if (font.angle == 90)
        box = QRect(x, y - shaped.width, shaped.lineHeight, shaped.width);
    const bool turned = font.angle != 0;
    const bool outside = clip && (box.left() < clip->left || box.top() < clip->top ||
                                  box.left() + box.width() > clip->right || box.top() + box.height() > clip->bottom);
    // No box is computed for other angles. A clipped text at, say, 45 degrees is therefore always
    // clipped, even when it would fit.
    const bool clipped = outside || (clip && turned && font.angle != 90);
    const QColor color = ToPaperQColor(font.font.color);
    // The save/restore leaves font and pen as they were, so the compare-before-set checks on the
    // fast path stay valid.
    if (clipped || turned) {
        painter_.save();
        if (clipped)
            painter_.setClipRect(
                QRect(clip->left, clip->top, clip->right - clip->left, clip->bottom - clip->top));
        painter_.setFont(shaped.font);
        painter_.setPen(color);
        painter_.translate(x, y);
        if (turned)
            painter_.rotate(-font.angle);
        painter_.drawText(QPointF(0, shaped.ascent), shaped.text);
        painter_.restore();
        return;
    }
    if (painter_.font() != shaped.font)
        painter_.setFont(shaped.font);
    // Line may have left a dashed pen, so the style is checked as well as the colour.
    if (painter_.pen().color() != color || painter_.pen().style() != Qt::SolidLine)
        painter_.setPen(color);
    painter_.drawText(QPointF(x, y + shaped.ascent), shaped.text);
}

int QtPrintCanvas::FaceIndex(const QRawFont& face)
{
    // faces_ and pending_ grow together, so pending_[i] always gathers the glyphs for faces_[i].
    // Both grow for the whole job and never shrink.
    for (std::size_t i = 0; i < faces_.size(); ++i)
        if (faces_[i] == face)
            return static_cast<int>(i);
    faces_.push_back(face);
    pending_.emplace_back();
    return static_cast<int>(faces_.size()) - 1;
}

void QtPrintCanvas::LayOutGlyphs(Shaped& shaped)
{
    // The flag is set first, so a text whose layout gives no valid line is not laid out again; its
    // empty parts then draw nothing in a run.
    shaped.glyphsLaidOut = true;
    // The same layout drawText makes, faces chosen and glyphs shaped once for the whole job.
    QTextLayout layout(shaped.text, shaped.font, &device_);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid())
        return;
    line.setPosition(QPointF(0, 0));
    const QPointF baseline(0, line.ascent());
    for (const QGlyphRun& run : layout.glyphRuns()) {
        Shaped::Part part;
        part.face = FaceIndex(run.rawFont());
        part.glyphs = run.glyphIndexes();
        part.positions = run.positions();
        // Positions become relative to the baseline's start, so TextRun places them by adding (x,
        // y + ascent).
        for (QPointF& p : part.positions)
            p -= baseline;
        shaped.parts.push_back(std::move(part));
    }
}

void QtPrintCanvas::FlushRuns(const QColor& color)
{
    bool penSet = false;
    // Emits one drawGlyphRun per face that has pending glyphs, then empties it. The pen is checked
    // at most once per flush, and only when some face has glyphs.
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        PendingRun& pending = pending_[i];
        if (pending.glyphs.isEmpty())
            continue;
        if (!penSet && (painter_.pen().color() != color || painter_.pen().style() != Qt::SolidLine))
            painter_.setPen(color);
        penSet = true;
        QGlyphRun run;
        run.setRawFont(faces_[i]);
        run.setGlyphIndexes(pending.glyphs);
        run.setPositions(pending.positions);
        painter_.drawGlyphRun(QPointF(0, 0), run);
        pending.glyphs.clear();
        pending.positions.clear();
    }
}

QtPrintCanvas::Shaped& QtPrintCanvas::ShapeInRun(const PaperFont& font, std::string_view text)
{
    // Texts longer or shorter than one byte go straight to the keyed cache.
    if (text.size() != 1)
        return const_cast<Shaped&>(Shape(font, text));
    // runFont_ is found once per run by comparing the whole PaperFont, so later one-byte texts
    // skip both the search and the key building.
    if (!runFont_) {
        for (OneByteTexts& o : oneByte_)
            if (o.font == font)
                runFont_ = &o;
        if (!runFont_)
            runFont_ = &oneByte_.emplace_back(OneByteTexts{font, {}});
    }
    Shaped*& slot = runFont_->shaped[static_cast<unsigned char>(text.front())];
    if (!slot) {
        OneByteTexts* const kept = runFont_;
        Shaped& shaped = const_cast<Shaped&>(Shape(font, text));
        // Shape cleared the caches, which invalidates slot. The retry finds the text already in
        // the freshly cleared map, so it cannot clear again.
        if (runFont_ != kept) // the cache was cleared to make room
            return ShapeInRun(font, text);
        slot = &shaped;
    }
    return *slot;
}

void QtPrintCanvas::TextRun(const PaperFont& font, std::span<const PlacedText> texts)
{
    // Turned texts take the base class's path, one Text call each.
    if (font.angle != 0) {
        PrintCanvas::TextRun(font, texts);
        return;
    }
    const QColor color = ToPaperQColor(font.font.color);
    // The previous run's table may belong to another font.
    runFont_ = nullptr;
    for (const PlacedText& t : texts) {
        Shaped& shaped = ShapeInRun(font, t.text);
        if (shaped.text.isEmpty())
            continue;
        const bool fits = t.x >= t.clip.left && t.y >= t.clip.top && t.x + shaped.width <= t.clip.right &&
                          t.y + shaped.lineHeight <= t.clip.bottom;
        // Flushing before the clipped text keeps the drawing order of the run, so a later text
        // still paints over an earlier one.
        if (!fits) {
            // Drawn on its own, clipped, where it falls among the others.
            FlushRuns(color);
            Text(t.x, t.y, t.text, font, &t.clip);
            continue;
        }
        // The glyph layout is made only once a text actually fits somewhere, and at most once for
        // the job.
        if (!shaped.glyphsLaidOut)
            LayOutGlyphs(shaped);
        const QPointF origin(t.x, t.y + shaped.ascent);
        for (const Shaped::Part& part : shaped.parts) {
            PendingRun& pending = pending_[static_cast<std::size_t>(part.face)];
            pending.glyphs.append(part.glyphs);
            for (const QPointF& p : part.positions)
                pending.positions.append(origin + p);
        }
    }
    // The glyphs still pending after the last text are drawn here.
    FlushRuns(color);
}

void QtPrintCanvas::NewPage()
{
    // A failed page break aborts the job instead of drawing over the current page.
    if (!device_.newPage())
        throw std::runtime_error("the printer could not begin a new page");
}

PrintDateTime CurrentPrintDateTime()
{
    const QDateTime now = QDateTime::currentDateTime();
    return {now.date().year(), now.date().month(), now.date().day(),
            now.time().hour(), now.time().minute(), now.time().second()};
}

PrintJobSetup SystemPrintSetup()
{
    // pageWidth and pageHeight stay unset here; PrintGridOnDevice fills them in from the device.
    PrintJobSetup setup;
    setup.screenDpi = kScreenDpi;
    setup.clock = CurrentPrintDateTime;
    const QLocale locale = QLocale::system();
    setup.locale.dateSeparator = SeparatorOf(locale.dateFormat(QLocale::ShortFormat), ".");
    setup.locale.timeSeparator = SeparatorOf(locale.timeFormat(QLocale::ShortFormat), ":");
    return setup;
}

int PrintGridOnDevice(const GridModel& grid, QPagedPaintDevice& device, PrintJobSetup setup)
{
    // Orientation is set before begin, so the device's width and height read below already reflect
    // it.
    device.setPageOrientation(grid.PrintSettings.Orientation == PageOrientation::Landscape
                                  ? QPageLayout::Landscape
                                  : QPageLayout::Portrait);
    QPainter painter;
    if (!painter.begin(&device))
        throw std::runtime_error("the printer could not begin the document");
    // Device pixels are converted to tenths of a millimetre per axis; PaperExtent throws on a
    // non-positive dpi.
    setup.pageWidth = PaperExtent(device.width(), device.logicalDpiX());
    setup.pageHeight = PaperExtent(device.height(), device.logicalDpiY());
    QtPrintCanvas canvas(painter, device);
    int pages = 0;
    try {
        pages = PrintGridPages(grid, canvas, setup);
    } catch (...) {
        painter.end();
        throw;
    }
    if (!painter.end())
        throw std::runtime_error("the printer could not finish the document");
    return pages;
}

namespace {

// Hands the PDF writer's bytes to the output file. The writer goes on after a failed write, so
// the first failure is kept and reported once the document is done.
class OutputFileDevice : public QIODevice {
public:
    // Opened unbuffered, so each write the writer makes reaches writeData at once.
    explicit OutputFileDevice(OutputFile& file) : file_(file) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }

    void RethrowFailure() const
    {
        if (failure_)
            std::rethrow_exception(failure_);
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        // After the first failure every write fails at once, without calling the file again.
        if (failure_)
            return -1;
        try {
            file_.Write(data, static_cast<std::size_t>(size));
            return size;
        } catch (...) {
            // The exception is stored rather than thrown through the writer's code, and is
            // returned as -1.
            failure_ = std::current_exception();
            return -1;
        }
    }

private:
    OutputFile& file_;
    std::exception_ptr failure_;
};

} // namespace

int PrintGridToPdf(const GridModel& grid, OutputFile& file, PrintJobSetup setup)
{
    // The device is declared outside the try so that it outlives the writer, which writes to it.
    OutputFileDevice device(file);
    int pages = 0;
    try {
        QPdfWriter writer(&device);
        // 600 dpi on A4 with 5 mm margins on every side.
        writer.setResolution(600);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
        writer.setTitle(Cp1251ToQString(grid.PrintSettings.JobName));
        writer.setCreator(QStringLiteral("Velmora"));
        pages = PrintGridOnDevice(grid, writer, std::move(setup));
    } catch (const WriteCancelled&) {
        throw;
    } catch (const std::exception& e) {
        // A page the writer could not begin is most often a write that failed before it.
        device.RethrowFailure();
        file.Fail(e.what());
    }
    // A write failure that did not make the job throw still surfaces here, before Finish.
    device.RethrowFailure();
    file.Finish();
    return pages;
}

int PrintGridToPdf(const GridModel& grid, const std::filesystem::path& path, PrintJobSetup setup)
{
    OutputFile file(path);
    const int pages = PrintGridToPdf(grid, file, std::move(setup));
    // Commit is reached only when printing returned normally.
    file.Commit();
    return pages;
}

} // namespace velmora
