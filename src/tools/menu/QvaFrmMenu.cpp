#include "src/tools/menu/QvaFrmMenu.h"

#include "src/data/RDataMan.h"
#include "src/tools/menu/MenuController.h"
#include "src/tools/menu/MenuDetails.h"
#include "src/tools/menu/MenuFrames.h"

namespace {
constexpr int WindowHeight = 440;

// The classes the tool works with and offers in lists are read before the frames are made.
QObject* LoadClasses(QObject* owner) {
  TRDataMan* dm = GetDataMan();
  const int classes[] = {menu::OperationClass, menu::SecurityGroupClass, menu::MenuClass, menu::IconClass};
  for (int c : classes) dm->LoadClass(c);
  for (int c : classes) dm->LoadClassFacts(c, false);
  for (int c : classes) dm->AssignSystemFacts(c);
  return owner;
}
}  // namespace

TfrmMenu::TfrmMenu(QObject* owner, int classKey, int tabClass, int& objKey)
    : TfrmFrameMaintTool(LoadClasses(owner), classKey, tabClass, objKey) {
  setObjectName(QStringLiteral("frmMenu"));
  SetCaption(QStringLiteral("Menu Tool"));
  SetupFrames({MenuClass}, FrameClassOf<TMenuIconListDetailsFrame>(), {ControllerClassOf<TMenuController>()});
  resize(std::max(width(), MainFrame ? MainFrame->width() : 0), WindowHeight);
}

TMenuIconListDetailsFrame* TfrmMenu::Frame() const { return dynamic_cast<TMenuIconListDetailsFrame*>(MainFrame); }
TMenuIconListFrame* TfrmMenu::IconList() const { return Frame() ? Frame()->IconList() : nullptr; }
TMenuTreeListFrame* TfrmMenu::TreeFrame() const {
  return Frame() && Frame()->Inner() ? Frame()->Inner()->TreeFrame() : nullptr;
}
TMenuDetailsFrame* TfrmMenu::DetailsFrame() const {
  return Frame() && Frame()->Inner() ? Frame()->Inner()->Details() : nullptr;
}
TMenuController* TfrmMenu::Controller() const {
  return Controllers.empty() ? nullptr : dynamic_cast<TMenuController*>(Controllers.front().get());
}

void RegisterMenuTool() {
  RegisterToolWindow(TfrmMenu::MenuClass, [](QObject* owner, int classKey, int tabClass, int& objKey, int) {
    return new TfrmMenu(owner, classKey, tabClass, objKey);
  });
}
