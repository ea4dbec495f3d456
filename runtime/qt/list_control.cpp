// The list control: a table view over a snapshot of the list's source, laid
// out by the format string, with the scroll bar the program drives. Columns
// wider than the list scroll sideways under a bar of the table's own: that is
// presentation only, the program hears nothing of it.
#include "runtime/qt/list_control.h"

#include <QAbstractTableModel>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QTableView>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "runtime/picture.h"
#include "runtime/qt/key_codes.h"
#include "runtime/qt/list_format.h"
#include "runtime/qt/window_view.h"

namespace rt::qt {
namespace {

Qt::Alignment alignmentOf(Align a) {
  switch (a) {
    case Align::Right: return Qt::AlignRight | Qt::AlignVCenter;
    case Align::Center: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

// The rows as they were shown last: the list is drawn from this, never from
// a source the program may be changing.
class ListModel : public QAbstractTableModel {
 public:
  void setContent(std::vector<ListColumn> columns, std::vector<std::vector<QString>> rows) {
    beginResetModel();
    columns_ = std::move(columns);
    rows_ = std::move(rows);
    endResetModel();
  }
  const std::vector<ListColumn>& columns() const { return columns_; }
  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(std::max<std::size_t>(1, columns_.size()));
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const auto& row = rows_[static_cast<std::size_t>(index.row())];
    const auto col = static_cast<std::size_t>(index.column());
    switch (role) {
      case Qt::DisplayRole:
        return col < row.size() ? row[col] : QString();
      case Qt::AccessibleTextRole:   // a number without the blanks that right-align it
        return col < row.size() ? row[col].trimmed() : QString();
      case Qt::TextAlignmentRole:
        return static_cast<int>(col < columns_.size() ? alignmentOf(columns_[col].align)
                                                      : alignmentOf(Align::Left));
      default: return {};
    }
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    const auto col = static_cast<std::size_t>(section);
    if (orientation != Qt::Horizontal || col >= columns_.size()) return {};
    if (role == Qt::DisplayRole) return QString::fromStdString(columns_[col].header);
    if (role == Qt::TextAlignmentRole) return static_cast<int>(alignmentOf(columns_[col].headerAlign));
    return {};
  }

 private:
  std::vector<ListColumn> columns_;
  std::vector<std::vector<QString>> rows_;
};

// Cells with their column's indent and right border.
class ListDelegate : public QStyledItemDelegate {
 public:
  ListDelegate(const ListModel& model, const DialogUnits& units, QObject* parent)
      : QStyledItemDelegate(parent), model_(model), units_(units) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem o(option);
    const auto col = static_cast<std::size_t>(index.column());
    const ListColumn* c = col < model_.columns().size() ? &model_.columns()[col] : nullptr;
    if (c && c->indent > 0) {
      const int indent = units_.x(c->indent);
      if (c->align == Align::Right) o.rect.adjust(0, 0, -indent, 0);
      else if (c->align == Align::Left) o.rect.adjust(indent, 0, 0, 0);
    }
    if (o.state & QStyle::State_Selected) {
      painter->fillRect(option.rect, o.palette.brush(
          (o.state & QStyle::State_Active) ? QPalette::Active : QPalette::Inactive, QPalette::Highlight));
    }
    o.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, o, index);
    if (c && c->rightBorder) {
      painter->save();
      painter->setPen(option.palette.color(QPalette::Mid));
      painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
      painter->restore();
    }
  }

 private:
  const ListModel& model_;
  const DialogUnits& units_;
};

// Header labels with their column's indent, so they line up with the cells.
class ListHeader : public QHeaderView {
 public:
  ListHeader(const ListModel& model, const DialogUnits& units, QWidget* parent)
      : QHeaderView(Qt::Horizontal, parent), model_(model), units_(units) {}

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
    const auto col = static_cast<std::size_t>(logicalIndex);
    const ListColumn* c = col < model_.columns().size() ? &model_.columns()[col] : nullptr;
    const int indent = c ? units_.x(c->headerIndent) : 0;
    if (indent <= 0 || c->headerAlign == Align::Center) {
      QHeaderView::paintSection(painter, rect, logicalIndex);
      return;
    }
    QStyleOptionHeader option;
    initStyleOption(&option);
    initStyleOptionForIndex(&option, logicalIndex);
    option.rect = rect;
    option.text.clear();
    // The section without its label; the style leaves the painter in a state
    // that draws nothing more, so it gets a state of its own.
    painter->save();
    style()->drawControl(QStyle::CE_Header, &option, painter, this);
    painter->restore();
    const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, &option, this);
    const QRect label = c->headerAlign == Align::Right ? rect.adjusted(margin, 0, -margin - indent, 0)
                                                       : rect.adjusted(margin + indent, 0, -margin, 0);
    painter->save();
    painter->setPen(option.palette.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter->setFont(font());
    painter->drawText(label, static_cast<int>(alignmentOf(c->headerAlign)),
                      fontMetrics().elidedText(QString::fromStdString(c->header), Qt::ElideRight, label.width()));
    painter->restore();
  }

 private:
  const ListModel& model_;
  const DialogUnits& units_;
};

// Turns of the mouse wheel over the scroll bar are scroll events too.
class WheelFilter : public QObject {
 public:
  WheelFilter(QObject* parent, std::function<bool(QWheelEvent*)> onWheel)
      : QObject(parent), onWheel_(std::move(onWheel)) {}
  bool eventFilter(QObject*, QEvent* e) override {
    return e->type() == QEvent::Wheel && onWheel_(static_cast<QWheelEvent*>(e));
  }

 private:
  std::function<bool(QWheelEvent*)> onWheel_;
};

// What the table hands on: the user's keys, clicks and wheel turns.
struct ListInput {
  std::function<bool()> paged;
  std::function<void(int)> scroll;                       // a scroll event
  std::function<void(int row, bool right)> click;        // row 1.., 0 below the rows
  std::function<void(int row)> doubleClick;
  std::function<void(int code, const std::string&)> key;
  std::function<void()> resized;                         // the rows' room changed
  std::function<void(int steps)> sideways;               // scroll the columns, + to the right
};

class ListTable : public QTableView {
 public:
  ListTable(QWidget* parent, ListInput input) : QTableView(parent), in_(std::move(input)) {}

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QTableView::resizeEvent(e);
    in_.resized();
  }
  void updateGeometries() override {
    QTableView::updateGeometries();
    if (in_.resized) in_.resized();
  }
  void keyPressEvent(QKeyEvent* e) override {
    const int code = keyCodeOf(*e);
    const bool plain = (e->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) == 0 ||
                       (e->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
    int scroll = 0;
    switch (e->key()) {
      case Qt::Key_Up: scroll = event::ScrollUp; break;
      case Qt::Key_Down: scroll = event::ScrollDown; break;
      case Qt::Key_PageUp: scroll = event::PageUp; break;
      case Qt::Key_PageDown: scroll = event::PageDown; break;
      case Qt::Key_Home: scroll = event::ScrollTop; break;
      case Qt::Key_End: scroll = event::ScrollBottom; break;
      case Qt::Key_Left: case Qt::Key_Right:
        if (plain) {
          in_.sideways(e->key() == Qt::Key_Right ? 1 : -1);
          return;
        }
        e->ignore();
        return;
      case Qt::Key_Tab: case Qt::Key_Backtab:
        QTableView::keyPressEvent(e);
        return;
      default: break;
    }
    if (scroll && plain) {
      if (in_.paged()) {
        in_.scroll(scroll);
      } else {
        rt::setKeyCode(code);
        // Home and End go to the first and last row, as Ctrl+Home and Ctrl+End do in a table.
        if (e->key() == Qt::Key_Home || e->key() == Qt::Key_End) {
          QKeyEvent rows(e->type(), e->key(), e->modifiers() | Qt::ControlModifier);
          QTableView::keyPressEvent(&rows);
        } else {
          QTableView::keyPressEvent(e);   // moves the selection; the model hears of it
        }
      }
      return;
    }
    if (code == 0) {
      e->ignore();
      return;
    }
    if (e->modifiers() & Qt::AltModifier) {   // access letters belong to the window
      e->ignore();
      return;
    }
    in_.key(code, keyCharOf(*e));
  }
  void mousePressEvent(QMouseEvent* e) override {
    setFocus(Qt::MouseFocusReason);
    if (e->button() != Qt::LeftButton && e->button() != Qt::RightButton) return;
    const int row = rowAt(e->position().toPoint().y());
    in_.click(row >= 0 ? row + 1 : 0, e->button() == Qt::RightButton);
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) return;
    const int row = rowAt(e->position().toPoint().y());
    if (row >= 0) in_.doubleClick(row + 1);
  }
  void mouseMoveEvent(QMouseEvent*) override {}
  void mouseReleaseEvent(QMouseEvent*) override {}
  void wheelEvent(QWheelEvent* e) override {
    if (e->angleDelta().x() != 0 && e->angleDelta().y() == 0) {   // a sideways turn
      hwheel_ += e->angleDelta().x();
      for (; hwheel_ >= 120; hwheel_ -= 120) in_.sideways(-1);
      for (; hwheel_ <= -120; hwheel_ += 120) in_.sideways(1);
      e->accept();
      return;
    }
    if (!in_.paged()) {
      QTableView::wheelEvent(e);
      return;
    }
    wheel_ += e->angleDelta().y();
    while (wheel_ >= 120) {
      wheel_ -= 120;
      for (int i = 0; i < 3; ++i) in_.scroll(event::ScrollUp);
    }
    while (wheel_ <= -120) {
      wheel_ += 120;
      for (int i = 0; i < 3; ++i) in_.scroll(event::ScrollDown);
    }
    e->accept();
  }

 private:
  ListInput in_;
  int wheel_ = 0;
  int hwheel_ = 0;
};

class ListView : public ControlView {
 public:
  ListView(WindowView& owner, const Control& c, QWidget* container)
      : ControlView(owner, c), box_(new QFrame(container)) {
    auto* layout = new QHBoxLayout(box_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    table_ = new ListTable(box_, input());
    bar_ = new QScrollBar(Qt::Vertical, box_);
    // One frame round the rows and the program's scroll bar, as round one list.
    box_->setFrameStyle(table_->frameStyle());
    table_->setFrameShape(QFrame::NoFrame);
    layout->addWidget(table_);
    layout->addWidget(bar_);

    table_->setHorizontalHeader(new ListHeader(model_, owner_.units(), table_));
    table_->setModel(&model_);
    table_->setItemDelegate(new ListDelegate(model_, owner_.units(), table_));
    table_->setFont(controlFont(c.def->font, owner_.font()));
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setShowGrid(false);
    table_->setWordWrap(false);
    table_->setTabKeyNavigation(false);
    table_->setFocusPolicy(Qt::StrongFocus);
    // Only when the columns are wider than the list; the rows then give up its
    // height (layoutRows), so the list still shows as many as the model counts.
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    table_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    table_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setMinimumSectionSize(1);
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->horizontalHeader()->setHighlightSections(false);
    table_->horizontalHeader()->setSectionsClickable(false);
    table_->horizontalHeader()->setFont(table_->font());

    bar_->setRange(0, 100);
    bar_->setPageStep(10);
    bar_->setFocusPolicy(Qt::NoFocus);
    bar_->installEventFilter(new WheelFilter(bar_, [this](QWheelEvent* e) {
      if (!paged_) return false;
      const int notches = e->angleDelta().y() / 120;
      const int n = number_;
      for (int i = 0; i < 3 * std::abs(notches); ++i) {
        const int ev = notches > 0 ? event::ScrollUp : event::ScrollDown;
        owner_.report([n, ev](Window& w) { w.userScroll(n, ev); });
      }
      return true;
    }));
    QObject::connect(table_->horizontalHeader(), &QHeaderView::sectionResized, table_,
                     [this](int, int, int) { if (!layingOut_) resized_ = true; });
    QObject::connect(bar_, &QScrollBar::actionTriggered, bar_, [this](int action) { barAction(action); });
    QObject::connect(bar_, &QScrollBar::sliderReleased, bar_, [this] { thumbDropped(); });

    const int n = number_;
    QObject::connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, table_,
                     [this, n](const QModelIndex& current, const QModelIndex&) {
                       if (paged_ || !current.isValid()) return;
                       const int row = current.row() + 1;
                       if (row == selected_) return;
                       selected_ = row;
                       owner_.report([n, row](Window& w) { w.userSelect(n, row); });
                     });
  }
  QWidget* widget() const override { return box_; }
  QWidget* focusTarget() const override { return table_; }
  QSize defaultSize(const Control&) const override {
    return QSize(owner_.units().x(100), owner_.units().y(64));
  }
  void placed() override { layoutRows(); }

 protected:
  void show(const Control& c) override {
    if (c.text != format_ || model_.columns().empty()) {
      format_ = c.text;
      // The model counts a header row wherever the format has a header.
      withHeader_ = c.text.find('~') != std::string::npos;
      columns_ = parseListFormat(c.text);
      if (columns_.empty()) columns_.push_back(ListColumn{});
    }
    const int keep = table_->verticalScrollBar()->value();
    const int keepSideways = table_->horizontalScrollBar()->value();
    model_.setContent(columns_, snapshot(c));
    rows_ = model_.rowCount();
    visible_ = owner_.window().visibleRows(number_);
    paged_ = rows_ <= std::max(1, visible_);
    layoutColumns();
    layoutRows();
    keepSidewaysAt(keepSideways);

    showSelected((c.selected >= 1 && c.selected <= rows_) ? c.selected : 0);

    if (paged_) {
      table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      table_->verticalScrollBar()->setValue(0);
      bar_->setVisible(c.vscroll);
      thumb_ = std::clamp(c.thumb, 0, 100);
      if (!bar_->isSliderDown()) bar_->setValue(thumb_);
    } else {
      bar_->hide();
      table_->setVerticalScrollBarPolicy(c.vscroll ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
      table_->verticalScrollBar()->setValue(keep);
      if (selected_ > 0 && selected_ != shownSelected_) table_->scrollTo(model_.index(selected_ - 1, 0));
    }
    shownSelected_ = selected_;
    keepSidewaysAt(keepSideways);
  }

 private:
  ListInput input() {
    const int n = number_;
    ListInput in;
    in.paged = [this] { return paged_; };
    in.scroll = [this, n](int ev) { owner_.report([n, ev](Window& w) { w.userScroll(n, ev); }); };
    in.click = [this, n](int row, bool right) {
      const int chosen = row > 0 ? row : selected_;
      if (right) {
        owner_.report([n, chosen](Window& w) {
          rt::setKeyCode(key::MouseRight);
          w.userSelect(n, chosen);
          w.userKey(n, key::MouseRight);
        });
      } else if (row > 0) {
        owner_.report([n, row](Window& w) {
          rt::setKeyCode(key::MouseLeft);
          w.userSelect(n, row);
        });
      }
      if (row > 0) showSelected(row);   // at once, as the model now holds it
    };
    in.doubleClick = [this, n](int) {
      owner_.report([n](Window& w) { w.userKey(n, key::MouseLeft2); });
    };
    in.resized = [this] { layoutRows(); };
    in.sideways = [this](int steps) { scrollSideways(steps); };
    in.key = [this, n](int code, const std::string& ch) {
      owner_.report([n, code, ch](Window& w) { w.userKey(n, code, ch); });
    };
    return in;
  }

  // A step of four average characters, so a column comes into view in a few presses.
  void scrollSideways(int steps) {
    QScrollBar* h = table_->horizontalScrollBar();
    h->setValue(h->value() + steps * owner_.units().x(16));
  }

  // A new page of rows keeps the columns where the user scrolled them.
  void keepSidewaysAt(int value) {
    if (value <= 0) return;
    QScrollBar* h = table_->horizontalScrollBar();
    if (h->maximum() < value) table_->doItemsLayout();   // the range after the new content
    h->setValue(value);
  }

  // The columns stay where the user scrolled them: making a row current
  // would bring its first cell into view.
  void showSelected(int row) {
    selected_ = row;   // set first: the change of current row is no news then
    const int sideways = table_->horizontalScrollBar()->value();
    if (row > 0) {
      table_->selectionModel()->setCurrentIndex(model_.index(row - 1, 0),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    } else {
      table_->selectionModel()->clearSelection();
    }
    table_->horizontalScrollBar()->setValue(sideways);
  }

  std::vector<std::vector<QString>> snapshot(const Control& c) const {
    std::vector<std::vector<QString>> rows;
    if (!c.from) return rows;
    const int count = c.from->rowCount();
    rows.reserve(static_cast<std::size_t>(std::max(0, count)));
    for (int r = 1; r <= count; ++r) {
      std::vector<QString> cells;
      for (std::size_t col = 0; col < columns_.size(); ++col) {
        const FieldRef f = c.from->cell(r, static_cast<int>(col) + 1);
        std::string text;
        if (f.bound()) text = columns_[col].picture.empty() ? f.text() : rt::format(columns_[col].picture, f);
        cells.push_back(QString::fromStdString(text));
      }
      rows.push_back(std::move(cells));
    }
    return rows;
  }

  void layoutColumns() {
    layingOut_ = true;
    QHeaderView* header = table_->horizontalHeader();
    header->setVisible(withHeader_);
    if (header->isVisible()) header->setFixedHeight(owner_.units().y(10));
    for (std::size_t i = 0; i < columns_.size(); ++i) {
      const int section = static_cast<int>(i);
      header->setSectionResizeMode(section, columns_[i].resizable ? QHeaderView::Interactive : QHeaderView::Fixed);
      if (columns_[i].width > 0 && !resized_) header->resizeSection(section, columnWidth(columns_[i]));
    }
    layingOut_ = false;
  }

  // The format's width, widened where the desktop font needs more room for
  // what the picture shows: every position of a number or pattern, and every
  // character of a short code (a state, a zip). Longer texts keep their width
  // and are cut; the columns scroll sideways.
  int columnWidth(const ListColumn& col) const {
    const int defined = owner_.units().x(col.width);
    const Picture pic = Picture::parse(col.picture);
    QString sample;
    if (pic.kind == Picture::Kind::Number) {
      sample = QString(pic.width, QChar('0'));
    } else if (pic.kind == Picture::Kind::Pattern) {
      sample = QString::fromStdString(rt::formatNumber(col.picture, 0)).replace(' ', '0');
    } else if (pic.kind == Picture::Kind::Text && pic.width > 0 && pic.width <= 5) {
      sample = QString(pic.width, QChar(pic.width <= 3 ? 'W' : '0'));
    }
    if (sample.isEmpty()) return defined;
    const int margin = table_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table_) + 1;
    const int needed = QFontMetrics(table_->font()).horizontalAdvance(sample) + 2 * margin +
                       owner_.units().x(col.indent) + (col.rightBorder ? 1 : 0);
    return std::max(defined, needed);
  }

  // Rows of 9 units, the header 10: as many rows fit as the model counts,
  // rows a little lower where rounding leaves less room.
  void layoutRows() {
    if (layingRows_) return;
    layingRows_ = true;
    const int visible = std::max(1, owner_.window().visibleRows(number_));
    const int avail = table_->viewport()->height();
    int height = owner_.units().y(9);
    if (avail > 0 && visible * height > avail) height = std::max(1, avail / visible);
    if (table_->verticalHeader()->defaultSectionSize() != height)
      table_->verticalHeader()->setDefaultSectionSize(height);
    layingRows_ = false;
  }

  void barAction(int action) {
    int ev = 0;
    switch (action) {
      case QAbstractSlider::SliderSingleStepSub: ev = event::ScrollUp; break;
      case QAbstractSlider::SliderSingleStepAdd: ev = event::ScrollDown; break;
      case QAbstractSlider::SliderPageStepSub: ev = event::PageUp; break;
      case QAbstractSlider::SliderPageStepAdd: ev = event::PageDown; break;
      case QAbstractSlider::SliderToMinimum: ev = event::ScrollTop; break;
      case QAbstractSlider::SliderToMaximum: ev = event::ScrollBottom; break;
      default: return;   // a drag: reported when the thumb is let go
    }
    bar_->setSliderPosition(thumb_);   // the program moves the thumb
    const int n = number_;
    owner_.report([n, ev](Window& w) { w.userScroll(n, ev); });
  }

  void thumbDropped() {
    const int n = number_;
    const int pos = bar_->sliderPosition();
    owner_.report([n, pos](Window& w) { w.userDragThumb(n, pos); });
  }

  QFrame* box_;
  ListTable* table_ = nullptr;
  QScrollBar* bar_ = nullptr;
  ListModel model_;
  std::string format_;
  std::vector<ListColumn> columns_;
  int rows_ = 0;
  int visible_ = 0;
  bool paged_ = true;
  bool withHeader_ = false;
  bool resized_ = false;      // the user set column widths of their own
  bool layingOut_ = false;
  bool layingRows_ = false;
  int selected_ = 0;
  int shownSelected_ = -1;
  int thumb_ = 0;
};

}  // namespace

std::unique_ptr<ControlView> makeListView(WindowView& owner, const Control& control, QWidget* container) {
  return std::make_unique<ListView>(owner, control, container);
}

}  // namespace rt::qt
