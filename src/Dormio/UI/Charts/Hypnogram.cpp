/*
 * Draws a night's power-state chart in layers: lane guides with state names, the time axis, the
 * state trace, wake ticks and, when present, the battery line, then optionally a cursor and a
 * readout box for one moment. Positions come from a NightScale built from the night and a plot
 * rect sized by whether the night has battery data. Each public paint call builds its own scale
 * from the same size and night, so the layers line up; paint runs them so the readout lands last,
 * on top.
 */
#include "Dormio/UI/Charts/Hypnogram.h"

#include "Dormio/UI/Charts/ChartPainting.h"
#include "Dormio/UI/Charts/HypnogramLayout.h"
#include "Dormio/UI/Charts/ScrubReadout.h"
#include "Dormio/UI/Kit/Shapes.h"
#include "Dormio/UI/Kit/StateStyle.h"

#include <QPainter>
#include <QPainterPath>

namespace dormio::Hypnogram {

namespace {

using Charts::drawLabel;

// A state outside the switch gets an empty name.
const char* laneLabel(PowerState state) {
    switch (state) {
    case PowerState::asleep:
        return "ASLEEP";
    case PowerState::dark:
        return "DARK WAKE";
    case PowerState::awake:
        return "AWAKE\u00B7OFF";
    case PowerState::screenOn:
        return "SCREEN ON";
    }
    return "";
}

void paintLanes(QPainter& painter, const QRectF& plot, const CanvasPalette& palette) {
    QPen guide = Shapes::pen(palette.rule, 1);
    guide.setDashPattern({1, 3});
    // The guide pen is set again on each pass because the end of the pass leaves the solid tick
    // pen on the painter.
    for (PowerState state : PowerStates::allCases) {
        const qreal y = laneY(plot, state);
        painter.setPen(guide);
        painter.drawLine(QLineF(plot.left(), y, plot.right(), y));
        drawLabel(
            painter, Theme::Typo::captionStrong(), state == PowerState::asleep ? palette.ink2 : palette.ink3,
            {QString::fromUtf8(laneLabel(state)), {plot.left() - 12, y}, Charts::Anchor::trailingCentre});
        painter.setPen(Shapes::pen(palette.ruleStrong, 1));
        painter.drawLine(QLineF(plot.left() - 6, y, plot.left() - 1, y));
    }
}

void paintAxis(QPainter& painter, const NightScale& scale, qreal canvasWidth, const CanvasPalette& palette) {
    const QRectF& plot = scale.plot;
    const qreal axis = axisY(plot);
    painter.setPen(Shapes::pen(palette.ruleStrong, 1));
    painter.drawLine(QLineF(plot.left(), axis, plot.right(), axis));

    // The hours are worked out once and shared by the quarter ticks and the hour marks.
    const std::vector<Date> hours = scale.hours();
    std::vector<QLineF> quarters;
    for (qreal x : quarterTicks(scale, hours))
        quarters.emplace_back(x, axis, x, axis + 3);
    painter.strokePath(Charts::pathOf(quarters), Shapes::pen(palette.ruleStrong, 1));

    for (const HourMark& mark : hourMarks(scale, hours, canvasWidth)) {
        painter.setPen(Shapes::pen(palette.rule, 1));
        // Each hour rule runs from the plot's top through the axis to 6 below it, past the 3-long
        // quarter ticks.
        painter.drawLine(QLineF(mark.x, plot.top(), mark.x, axis + 6));
        if (mark.label) drawLabel(painter, Theme::Typo::caption(), palette.ink3, *mark.label);
    }
}

void paintStates(QPainter& painter, const NightScale& scale, const CanvasPalette& palette) {
    const std::vector<Segment>& segments = scale.night.segments;
    painter.setPen(Qt::NoPen);
    // Fills go first, only for states whose style has one, so the connectors and state lines are
    // drawn over them.
    for (const Segment& segment : segments)
        if (const std::optional<QColor> fill = stateStyle(segment.state, palette).traceFill)
            painter.fillRect(areaRect(segment, scale), *fill);

    std::vector<QLineF> connectors;
    // One connector joins each pair of neighbouring segments: n segments give n − 1, and zero or
    // one segment gives none.
    for (std::size_t i = 1; i < segments.size(); ++i)
        connectors.push_back(connector(segments[i - 1], segments[i], scale));
    painter.strokePath(Charts::pathOf(connectors), Shapes::pen(palette.ink2, 1));

    for (const Segment& segment : segments) {
        const StateStyle style = stateStyle(segment.state, palette);
        painter.setPen(Shapes::pen(style.line, style.lineWidth));
        painter.drawLine(stateLine(segment, scale));
        if (segment.state == PowerState::dark) {
            painter.setPen(Shapes::pen(palette.rose, 1.5));
            painter.drawLine(darkMark(segment, scale));
        }
    }
}

void paintWakeMoments(QPainter& painter, const NightScale& scale, qreal canvasWidth,
                      const CanvasPalette& palette) {
    std::vector<QLineF> ticks;
    for (const WakeMark& mark : wakeMarks(scale, canvasWidth)) {
        // Wake ticks stand above the plot, from 9 to 2 over its top, and are stroked as one rose
        // path.
        ticks.emplace_back(mark.x, scale.plot.top() - 9, mark.x, scale.plot.top() - 2);
        if (mark.label) drawLabel(painter, Theme::Typo::captionSmall(), palette.ink2, *mark.label);
    }
    painter.strokePath(Charts::pathOf(ticks), Shapes::pen(palette.rose, 1.5));
}

void paintBattery(QPainter& painter, const NightScale& scale, const CanvasPalette& palette) {
    const std::optional<BatteryScale> battery = batteryScale(scale.night);
    // Without a battery scale for this night, no part of the battery is drawn.
    if (!battery) return;
    const BatteryMarks marks = batteryMarks(scale, *battery);

    QPainterPath line;
    // The line starts at the first point and the dot sits on the last, so this reads at least one
    // point from batteryMarks.
    line.moveTo(marks.line.front());
    for (std::size_t i = 1; i < marks.line.size(); ++i)
        line.lineTo(marks.line[i]);
    QPen pen = Shapes::pen(palette.ink2, 1);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.strokePath(line, pen);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.ink2);
    painter.drawEllipse(marks.line.back(), 2.5, 2.5);
    // Clearing the brush keeps the shapes drawn after the dot from being filled.
    painter.setBrush(Qt::NoBrush);

    painter.setPen(Shapes::pen(palette.ruleStrong, 1));
    painter.drawLine(marks.bar);
    for (const Charts::ChartLabel& label : marks.scaleLabels)
        drawLabel(painter, Theme::Typo::captionSmall(), palette.ink3, label);
    drawLabel(painter, Theme::Typo::captionTiny(), palette.ink3, marks.caption);
}

} // namespace

void paintStatic(QPainter& painter, QSizeF size, const Night& night, const CanvasPalette& palette) {
    // save and restore keep the antialiasing, pens and brushes set by the layers out of the
    // caller's painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const NightScale scale{night, plotRect(size, night.hasBattery)};
    paintLanes(painter, scale.plot, palette);
    paintAxis(painter, scale, size.width(), palette);
    paintStates(painter, scale, palette);
    paintWakeMoments(painter, scale, size.width(), palette);
    paintBattery(painter, scale, palette);
    painter.restore();
}

void paintCursor(QPainter& painter, QSizeF size, const Night& night, Date cursor,
                 const CanvasPalette& palette) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const NightScale scale{night, plotRect(size, night.hasBattery)};
    const ScrubReading reading(night, cursor);
    const CursorMarks marks = cursorMarks(scale, reading);
    painter.setPen(Shapes::pen(palette.ink, 1));
    painter.drawLine(marks.line);
    painter.setPen(Shapes::pen(stateStyle(reading.state, palette).line, 1.5));
    // The dot is filled with the card colour and ringed in the current state's line colour.
    painter.setBrush(palette.card);
    painter.drawEllipse(marks.dot, 3.5, 3.5);
    painter.restore();
}

void paintReadout(QPainter& painter, QSizeF size, const Night& night, Date cursor,
                  const CanvasPalette& palette) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const NightScale scale{night, plotRect(size, night.hasBattery)};
    const ScrubReading reading(night, cursor);
    // The box is laid out before it is placed, because readoutOrigin takes its width along with
    // the cursor's x and the canvas width.
    const ScrubReadout::Box box = ScrubReadout::layout(reading);
    const double cursorX = cursorMarks(scale, reading).line.x1();
    ScrubReadout::paint(painter, readoutOrigin(scale.plot, size.width(), cursorX, box.size.width()), box,
                        palette);
    painter.restore();
}

void paint(QPainter& painter, QSizeF size, const Night& night, std::optional<Date> cursor,
           const CanvasPalette& palette) {
    paintStatic(painter, size, night, palette);
    if (!cursor) return;
    paintCursor(painter, size, night, *cursor, palette);
    paintReadout(painter, size, night, *cursor, palette);
}

} // namespace dormio::Hypnogram
