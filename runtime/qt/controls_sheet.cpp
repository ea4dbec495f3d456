// Sheets and their tabs: a tab widget whose pages hold the controls of each
// tab. Positions stay those of the window, so a page's controls are placed
// again whenever the page moves within it.
#include <QStackedWidget>
#include <QTabBar>

#include "runtime/dialog.h"
#include "runtime/qt/control_kinds.h"
#include "runtime/qt/window_view.h"

namespace rt::qt {

SheetView::SheetView(WindowView& owner, const Control& c, QWidget* container)
    : ControlView(owner, c), tabs_(new QTabWidget(container)) {
  tabs_->setUsesScrollButtons(true);
  if (auto* stack = tabs_->findChild<QStackedWidget*>()) owner_.watchContainer(stack);
  const int n = number_;
  QObject::connect(tabs_, &QTabWidget::currentChanged, tabs_, [this, n](int index) {
    if (index < 0) return;
    owner_.report([n, index](Window& w) { w.userSelect(n, index + 1); });
  });
}

QWidget* SheetView::addPage(int, const QString& caption) {
  auto* page = new QWidget;
  tabs_->addTab(page, caption);
  owner_.watchContainer(page);
  return page;
}

void SheetView::show(const Control& c) {
  const int index = c.selected - 1;
  if (index >= 0 && index < tabs_->count() && tabs_->currentIndex() != index) tabs_->setCurrentIndex(index);
}

namespace {

// A tab is its page; the sheet shows its caption and whether it can be chosen.
class TabView : public ControlView {
 public:
  TabView(WindowView& owner, const Control& c, SheetView* sheet)
      : ControlView(owner, c), sheet_(sheet),
        page_(sheet ? sheet->addPage(c.number, QString::fromStdString(c.text))
                    : new QWidget(owner.containerFor(c))) {
    if (!sheet) page_->hide();   // a tab outside any sheet shows nothing
  }
  QWidget* widget() const override { return page_; }
  QWidget* focusTarget() const override { return nullptr; }

  void refresh(const Control& c) override {
    show(c);
    page_->setAccessibleName(QString::fromStdString(withoutAccessMark(c.text)));
    page_->setAccessibleDescription(QString::fromStdString(c.def->tip));
  }

 protected:
  void show(const Control& c) override {
    if (!sheet_) return;
    QTabWidget* tabs = sheet_->tabs();
    const int index = tabs->indexOf(page_);
    if (index < 0) return;
    const QString text = QString::fromStdString(c.text);
    if (tabs->tabText(index) != text) tabs->setTabText(index, text);
    tabs->setTabToolTip(index, QString::fromStdString(c.def->tip));
    tabs->setTabVisible(index, !c.hidden);
    tabs->setTabEnabled(index, c.enabled);
  }

 private:
  SheetView* sheet_;
  QWidget* page_;
};

}  // namespace

std::unique_ptr<ControlView> makeTabView(WindowView& owner, const Control& c) {
  auto* sheet = dynamic_cast<SheetView*>(owner.controlView(c.parent));
  return std::make_unique<TabView>(owner, c, sheet);
}

}  // namespace rt::qt
