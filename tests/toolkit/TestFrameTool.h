#pragma once
// A small frame tool for tests: the categories (class 170) in a tree-list
// frame beside a details frame with one name edit, in a frame tool window.
// Its controller writes the name fact of any fact-based class and refuses
// an empty name, so it also serves the message picker's two classes.
#include <QFormLayout>

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/StdCtrls.h"
#include "src/data/RDataMan.h"
#include "src/toolkit/CompositeFrames.h"
#include "src/toolkit/FrameMaint.h"

class TTestNameController : public TFrameController {
 public:
  bool DataChangeControl(QObject* control) override {
    auto* edit = dynamic_cast<TEdit*>(control);
    return edit && SetObjectValue(edit->Tag(), edit->Text(), 0, 0);
  }
  bool SetObjectValue(int fieldId, const QString& text, int, double) override {
    LastError = text.trimmed().isEmpty() ? 1 : 0;
    return !LastError && GetDataMan()->SetObjStrVal(ClassKey(), ObjKey, fieldId, text);
  }
  // Reports a refusal once.
  void ShowValidationError() override {
    if (!LastError) return;
    LastError = 0;
    MessageDlg(QStringLiteral("A name is needed."), mtError, {mbOK}, 0);
  }
};

class TTestTreeFrame : public TTreeListFrame {
 public:
  explicit TTestTreeFrame(QObject* owner = nullptr) : TTreeListFrame(owner) { resize(200, 300); }
  void InitNewObj(int objKey, int classKey, QString& name) override {
    name = QStringLiteral("New Category");
    GetDataMan()->SetObjStrVal(classKey, objKey, FrController()->NameFact, name);
  }
};

// The name of the current object in one edit; a written name renames the tree node.
class TTestNameDetailsFrame : public TDetailsFrame {
 public:
  explicit TTestNameDetailsFrame(QObject* owner = nullptr) : TDetailsFrame(owner) {
    edtName = new TEdit(this);
    edtName->setObjectName(QStringLiteral("edtName"));
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Name"), edtName);
    edtName->OnChange = [this](QObject* s) { ControlOnChange(s); };
    edtName->OnExit = [this](QObject* s) { ControlOnExit(s); };
    resize(320, 300);
  }
  void AfterInitialise() override { edtName->SetTag(FrController()->NameFact); }
  void DisplayObject() override {
    FDisplaying = true;
    QString name;
    if (!GetDataMan()->ObjNotFound(GetClassKey(), GetObjectKey()))
      GetDataMan()->GetObjStrVal(GetClassKey(), GetObjectKey(), edtName->Tag(), name);
    edtName->SetText(name);
    FDisplaying = false;
  }
  bool DataChangeControl(QObject* control) override {
    if (!TDetailsFrame::DataChangeControl(control)) return false;
    TNameChangeEvent event(this, edtName->Text());
    BroadcastEvent(event);
    return true;
  }

  TEdit* edtName;
};

class TTestCategoryFrame : public TListDetailsFrame {
 public:
  using TListDetailsFrame::TListDetailsFrame;
  void Initialise(const QList<TFrameController*>& controllers, QWidget* owner) override {
    TBaseFrame::Initialise(controllers, owner);
    CreateFrames(Controllers, FrameClassOf<TTestTreeFrame>(), FrameClassOf<TTestNameDetailsFrame>(), true, false);
  }
};

class TfrmTestFrameTool : public TfrmFrameMaintTool {
 public:
  static constexpr int CategoryClass = 170;

  TfrmTestFrameTool(QObject* owner, int classKey, int tabClass, int& objKey)
      : TfrmFrameMaintTool((GetDataMan()->LoadClass(CategoryClass), owner), classKey, tabClass, objKey) {
    setObjectName(QStringLiteral("frmTestFrameTool"));
    SetCaption(QStringLiteral("Category Frames"));
    SetupFrames({CategoryClass}, FrameClassOf<TTestCategoryFrame>(), {ControllerClassOf<TTestNameController>()});
  }
  TTestCategoryFrame* Frame() const { return dynamic_cast<TTestCategoryFrame*>(MainFrame); }
};
