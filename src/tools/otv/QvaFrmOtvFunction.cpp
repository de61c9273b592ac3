#include "src/tools/otv/QvaFrmOtvFunction.h"

#include <QShortcut>

#include "src/data/RDataMan.h"
#include "src/tools/otv/OtvFunctionController.h"
#include "src/tools/otv/OtvFunctionDetails.h"
#include "src/tools/otv/OtvFunctionFrames.h"

namespace {
constexpr int SecurityGroupClass = 54, WindowHeight = 560;

// The class definitions are read before the frames are made.
QObject* LoadClasses(QObject* owner) {
  TRDataMan* dm = GetDataMan();
  dm->LoadClass(TfrmOTVFunction::FunctionClass);
  dm->LoadClass(SecurityGroupClass);
  return owner;
}
}  // namespace

TfrmOTVFunction::TfrmOTVFunction(QObject* owner, int classKey, int tabClass, int& objKey)
    : TfrmFrameMaintTool(LoadClasses(owner), classKey, tabClass, objKey) {
  setObjectName(QStringLiteral("frmOTVFunction"));
  SetCaption(QStringLiteral("OTV Function Tool"));
  SetupFrames({FunctionClass}, FrameClassOf<TOtvFunctionSearchListDetailsFrame>(),
              {ControllerClassOf<TOTVFunctionController>()});
  resize(std::max(width(), MainFrame ? MainFrame->width() : 0), WindowHeight);
  // The window's keys before its controls'.
  auto* find = new QShortcut(QKeySequence(QStringLiteral("Ctrl+F")), this);
  find->setContext(Qt::WindowShortcut);
  QObject::connect(find, &QShortcut::activated, this, [this] {
    int key = Qt::Key_F;
    FormKeyDown(key, Qt::ControlModifier);
  });
}

void TfrmOTVFunction::FormKeyDown(int& key, Qt::KeyboardModifiers shift) {
  if (key == Qt::Key_F && shift == Qt::ControlModifier)
    if (TOTVFunctionDetailsFrame* details = DetailsFrame()) details->Find();
}

TOtvFunctionSearchListDetailsFrame* TfrmOTVFunction::Frame() const {
  return dynamic_cast<TOtvFunctionSearchListDetailsFrame*>(MainFrame);
}

TOtvFunctionSearchFrame* TfrmOTVFunction::SearchFrame() const { return Frame() ? Frame()->SearchFrame() : nullptr; }

TOTVFunctionTreeListFrame* TfrmOTVFunction::TreeFrame() const {
  TOTVFunctionListDetailsFrame* inner = Frame() ? Frame()->ListDetailsFrame() : nullptr;
  return inner ? inner->TreeFrame() : nullptr;
}

TOTVFunctionDetailsFrame* TfrmOTVFunction::DetailsFrame() const {
  TOTVFunctionListDetailsFrame* inner = Frame() ? Frame()->ListDetailsFrame() : nullptr;
  return inner ? dynamic_cast<TOTVFunctionDetailsFrame*>(inner->DetailsFrame.data()) : nullptr;
}

void RegisterOtvFunctionTool() {
  RegisterToolWindow(TfrmOTVFunction::FunctionClass, [](QObject* owner, int classKey, int tabClass, int& objKey, int) {
    return new TfrmOTVFunction(owner, classKey, tabClass, objKey);
  });
}
