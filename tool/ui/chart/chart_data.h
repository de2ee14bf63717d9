#pragma once
// A chart's data set: series of points with their X and Y values, the points
// each series shows, and how each series is drawn. Plain C++ without Qt, so
// that the windows' models (scope pipeline, Bode plot, filter plot) fill and
// inspect it in tests without a display; a ChartView draws it.
//
// Everything is 0-based: series 0 is the windows' series 1, point 0 their
// point 1. X values are either shared by all series (kept with series 0, as
// the scope and the Bode plot use them) or kept per series. A point never
// written is empty and is not drawn; an empty point, or one whose X or Y holds
// the data set's hole value, breaks the series' line there.
//
// Listeners hear of each change at once, or of all changes together at the
// end of a batch (beginBatch .. endBatch), so that writing a whole frame costs
// one repaint. Writing a value that a point holds already changes nothing, so
// a series written again with the same values is not drawn anew.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tev::ui::chart {

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

enum class XValues {
  Shared,     // one array of X values for every series, kept with series 0
  PerSeries,  // each series has its own X values
};

// What changed in one series since the listeners last heard.
struct SeriesChange {
  bool points = false;  // its shown points changed: draw the series anew
  bool style = false;   // shown flag, colour or line width
  int appendFrom = -1;  // points from here to the series' last point were added
                        // after the drawn ones (-1: none); only when `points` is false
};

struct ChartChanges {
  bool layout = false;               // reset: new series and point counts
  std::vector<SeriesChange> series;  // one per series
  bool any() const;
};

class ChartData;

class ChartDataListener {
 public:
  // The data set changed; `changes` says what. Called outside any batch.
  virtual void chartDataChanged(const ChartData& data, const ChartChanges& changes) = 0;
  // The data set is being destroyed; the listener must forget it.
  virtual void chartDataDestroyed(const ChartData& data) = 0;

 protected:
  ~ChartDataListener() = default;
};

class ChartData {
 public:
  ChartData() = default;
  ChartData(int seriesCount, int pointCount, XValues xValues = XValues::Shared);
  ~ChartData();
  ChartData(const ChartData&) = delete;
  ChartData& operator=(const ChartData&) = delete;

  // Lays the data out anew: `seriesCount` empty series of `pointCount` points,
  // each showing all its points, shown, black, one pixel wide. Negative counts
  // are taken as 0.
  void reset(int seriesCount, int pointCount, XValues xValues = XValues::Shared);
  int seriesCount() const { return static_cast<int>(series_.size()); }
  int pointCount() const { return pointCount_; }
  XValues xValues() const { return xValues_; }

  // Point values. Series and point numbers outside the layout throw
  // std::out_of_range. With shared X values, setX of any series writes the
  // shared value. Writing NaN empties the value.
  void setX(int series, int point, double x);
  void setY(int series, int point, double y);
  void setPoint(int series, int point, double x, double y);
  std::optional<double> x(int series, int point) const;
  std::optional<double> y(int series, int point) const;
  // Both values of the point are written and neither holds the hole value;
  // such a point is drawn while its series shows it.
  bool drawable(int series, int point) const;
  // All stored X or Y values of a series, one per point, NaN where a value is
  // empty: for reading a whole series at once without a check per point.
  std::span<const double> xData(int series) const;
  std::span<const double> yData(int series) const;

  // The points a series shows, first to last; last < first shows none. Both
  // are kept within 0 .. pointCount - 1.
  void setRange(int series, int first, int last);
  int firstPoint(int series) const;
  int lastPoint(int series) const;
  // Shows the points written after the series' last shown point: the last
  // shown point becomes the last point whose Y was written. The points shown
  // already are not drawn again.
  void drawNewPoints(int series);
  // The highest point whose Y value was written since the reset (-1: none).
  int lastWrittenPoint(int series) const;

  // A value that breaks the line wherever a point holds it (the scope uses
  // -1.0). It belongs to the data set: elsewhere -1.0 is an ordinary value.
  void setHoleValue(std::optional<double> hole);
  std::optional<double> holeValue() const { return hole_; }

  void setShown(int series, bool shown);
  bool shown(int series) const;
  void setColor(int series, Rgb color);
  Rgb color(int series) const;
  // Line width in device-independent pixels; below 1 is taken as 1.
  void setLineWidth(int series, double pixels);
  double lineWidth(int series) const;

  // Changes between beginBatch and endBatch reach the listeners once, at the
  // outermost endBatch; that call reaches them even when nothing changed, so
  // that a view repaints what it was told meanwhile (axes). Batches nest.
  void beginBatch();
  void endBatch();
  bool inBatch() const { return batchDepth_ > 0; }

  void addListener(ChartDataListener* listener);
  void removeListener(ChartDataListener* listener);

 private:
  struct Series {
    std::vector<double> x;  // empty when the X values are shared
    std::vector<double> y;
    int first = 0;
    int last = -1;
    int lastWritten = -1;
    bool shown = true;
    Rgb color{};
    double lineWidth = 1.0;
  };

  void writeX(int series, int point, double x);
  void writeY(int series, int point, double y);
  void checkSeries(int series) const {
    if (static_cast<std::size_t>(series) >= series_.size()) throwBadSeries(series);
  }
  void checkPoint(int series, int point) const {
    checkSeries(series);
    if (point < 0 || point >= pointCount_) throwBadPoint(point);
  }
  [[noreturn]] void throwBadSeries(int series) const;
  [[noreturn]] void throwBadPoint(int point) const;
  double rawX(int series, int point) const;
  bool isHole(double value) const;
  bool inRange(const Series& s, int point) const { return point >= s.first && point <= s.last; }
  void pointsChanged(int series);
  void styleChanged(int series);
  // Tells the listeners of pending changes, outside a batch.
  void notify() {
    if (batchDepth_ == 0) notifyPending();
  }
  void notifyPending();

  int pointCount_ = 0;
  XValues xValues_ = XValues::Shared;
  std::vector<double> sharedX_;
  std::vector<Series> series_;
  std::optional<double> hole_;
  int batchDepth_ = 0;
  ChartChanges pending_;
  std::vector<ChartDataListener*> listeners_;
};

}  // namespace tev::ui::chart
