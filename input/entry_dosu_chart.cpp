/*
 * Implements a frequency chart as one horizontal bar series holding a single bar set. addBar
 * appends a category label on the left axis and a value to the set, and clearBars empties both, so
 * label i always belongs to bar i. After every change the bottom axis is refitted to whole-number
 * ticks sized to the longest bar. The accessors read bars back from the set and the category
 * labels.
 */
#include "input/entry_dosu_chart.h"

#include "desktop/fonts.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QHorizontalBarSeries>
#include <QValueAxis>

#include <algorithm>

namespace dorv {

EntryDosuChart::EntryDosuChart(QWidget *parent) : QChartView(parent) {
    auto *chart = new QChart;
    chart->setTitle("度数分布");
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(2, 2, 2, 2));

    series_ = new QHorizontalBarSeries;
    series_->setName("Series1");
    // A bar width of 1.0 makes neighbouring bands touch, as in a histogram.
    series_->setBarWidth(1.0);
    series_->setLabelsVisible(false);
    set_ = new QBarSet("Series1");
    set_->setColor(QColor(0, 128, 255));
    set_->setBorderColor(QColor(0, 128, 255).darker(140));
    series_->append(set_);
    chart->addSeries(series_);

    const QFont axisFont = UiFont(kMsPMincho, 12);
    bottom_ = new QValueAxis;
    bottom_->setTitleText("度数");
    bottom_->setLabelFormat("%d");
    bottom_->setLabelsFont(axisFont);
    bottom_->setTitleFont(axisFont);
    left_ = new QBarCategoryAxis;
    left_->setTitleText("階級");
    left_->setLabelsFont(axisFont);
    left_->setTitleFont(axisFont);
    chart->addAxis(bottom_, Qt::AlignBottom);
    chart->addAxis(left_, Qt::AlignLeft);
    series_->attachAxis(bottom_);
    series_->attachAxis(left_);

    setChart(chart);
    setRenderHint(QPainter::Antialiasing, false);
    fitBottomAxis();
}

void EntryDosuChart::clearBars() {
    // Bars and labels are removed together so the two lists stay aligned by index.
    set_->remove(0, set_->count());
    left_->clear();
    fitBottomAxis();
}

void EntryDosuChart::addBar(int position, int length) {
    left_->append(QString::number(position));
    set_->append(length);
    fitBottomAxis();
}

int EntryDosuChart::barCount() const { return set_->count(); }

int EntryDosuChart::barPosition(int i) const {
    const QStringList labels = left_->categories();
    return i >= 0 && i < labels.size() ? labels[i].toInt() : 0;
}

int EntryDosuChart::barLength(int i) const { return i >= 0 && i < set_->count() ? static_cast<int>(set_->at(i)) : 0; }

void EntryDosuChart::fitBottomAxis() {
    double top = 0;
    for (int i = 0; i < set_->count(); ++i) top = std::max(top, set_->at(i));
    // Ticks on whole students: at most ten steps of equal whole size.
    const int max = std::max(1, static_cast<int>(top));
    // The step is the maximum over ten, rounded up, and the range rounds the maximum up to whole
    // steps. A maximum of 23 gives step 3 and 8 steps, so the range is 0..24; a maximum of 7 gives
    // step 1 and a range of 0..7.
    const int step = (max + 9) / 10;
    const int steps = (max + step - 1) / step;
    bottom_->setTickType(QValueAxis::TicksDynamic);
    bottom_->setTickAnchor(0);
    bottom_->setTickInterval(step);
    bottom_->setRange(0, step * steps);
}

}  // namespace dorv
