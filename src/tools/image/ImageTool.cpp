#include "src/tools/image/ImageTool.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/FileDialogs.h"
#include "platform/vcl/StdCtrls.h"
#include "src/comp/PictureHelpers.h"
#include "src/comp/QvStdCtrls.h"
#include "src/data/RDataMan.h"
#include "src/data/RNodeRegistry.h"
#include "src/shared/global/QvgGlobals.h"

// The window: controls, trees, details and the commands; the writes, the
// file loading, the checks and the zoom window are in ImageToolEdit.cpp.

using namespace image;

namespace {
// The class definitions are read before the window is made.
QObject* LoadImageClasses(QObject* owner) {
  TRDataMan* dm = GetDataMan();
  for (int classKey : {TQvaFrmImage::ImageClass, TQvaFrmImage::SecurityGroupClass}) dm->LoadClass(classKey);
  return owner;
}
}  // namespace

TQvaFrmImage::TQvaFrmImage(QObject* owner) : TfrmObjectTreeMaint(LoadImageClasses(owner)) {
  Traced trace(this, "FormCreate");
  setObjectName(QStringLiteral("QvaFrmImage"));
  SetCaption(QStringLiteral("Image Tool"));
  HelpContext = 10016;
  TabSheet1->SetCaption(QStringLiteral("Image"));
  TabSheet2->SetCaption(QStringLiteral("Detail"));

  QWidget* p = DetailPanel;
  auto edit = [&](const char* name) { return Named(new TEdit(p), name); };
  edtName = edit("edtName");
  edtName->SetMaxLength(40);
  edtDisplayName = edit("edtDisplayName");
  edtDesc = edit("edtDesc");
  edtDesc->SetMaxLength(100);
  cmbSecGroup = Named(new TQvComboBox(p), "cmbSecGroup");
  cmbSecGroup->SetSorted(true);
  cmbSecGroup->SetStyle(csDropDownList);
  edtFormat = edit("edtFormat");
  edtSize = edit("edtSize");
  edtDimensions = edit("edtDimensions");
  edtObjKey = edit("edtObjKey");
  edtLastMod = edit("edtLastMod");
  edtLastModUser = edit("edtLastModUser");
  for (TEdit* e : {edtFormat, edtSize, edtDimensions, edtObjKey, edtLastMod, edtLastModUser}) e->SetReadOnly(true);
  btnFindImage = Named(new TButton(p), "btnFindImage");
  btnFindImage->SetCaption(QStringLiteral("Load Image File"));
  btnZoom = Named(new TButton(p), "btnZoom");
  btnZoom->SetCaption(QStringLiteral("Zoom Image"));
  btnZoom->setLayoutDirection(Qt::RightToLeft);  // its glyph on the right
  btnZoom->setIcon(QIcon::fromTheme(QStringLiteral("zoom-in")));
  lblLastMod = NewLabel(p, QStringLiteral("Last Modified"));
  FDateLabel = lblLastMod;
  lblFormat = NewLabel(p, QStringLiteral("Format"));

  grpPreview = Named(new TGroupBox(p), "grpPreview");
  grpPreview->SetCaption(QStringLiteral("Image Preview"));
  imgImage = Named(new TImage(grpPreview), "imgImage");
  imgImage->Center = true;
  imgImage->Proportional = true;
  imgImage->Stretch = true;
  (new QVBoxLayout(grpPreview))->addWidget(imgImage);

  dlgOpenImage = new TOpenDialog(this);
  dlgOpenImage->setObjectName(QStringLiteral("dlgOpenImage"));
  dlgOpenImage->DefaultExt = QStringLiteral("bmp");
  dlgOpenImage->Filter = QStringLiteral("Bitmaps (*.bmp)|*.bmp");
  dlgOpenImage->FileMustExist = true;

  // ---- Layout: labels left of their controls.
  auto* grid = new QGridLayout(p);
  int row = 0;
  auto put = [&](const QString& label, QWidget* w) {
    grid->addWidget(NewLabel(p, label), row, 0);
    grid->addWidget(w, row++, 1);
  };
  put(QStringLiteral("Name"), edtName);
  put(QStringLiteral("Display Name"), edtDisplayName);
  put(QStringLiteral("Description"), edtDesc);
  put(QStringLiteral("Security Group"), cmbSecGroup);
  {
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnFindImage);
    buttons->addWidget(btnZoom);
    buttons->addStretch(1);
    grid->addLayout(buttons, row++, 1);
  }
  grid->addWidget(grpPreview, row, 0, 1, 2);
  grid->setRowStretch(row++, 1);
  {
    auto* line = new QHBoxLayout;
    line->addWidget(edtSize);
    line->addWidget(NewLabel(p, QStringLiteral("Dimensions")));
    line->addWidget(edtDimensions);
    line->addWidget(lblFormat);
    line->addWidget(edtFormat);
    line->addStretch(1);
    grid->addWidget(NewLabel(p, QStringLiteral("Size")), row, 0);
    grid->addLayout(line, row++, 1);
  }
  {
    auto* line = new QHBoxLayout;
    line->addWidget(edtObjKey);
    line->addWidget(lblLastMod);
    line->addWidget(edtLastMod, 1);
    grid->addWidget(NewLabel(p, QStringLiteral("Key")), row, 0);
    grid->addLayout(line, row++, 1);
  }
  put(QStringLiteral("Last Modified User"), edtLastModUser);
  grid->setColumnStretch(1, 1);
  grid->setColumnMinimumWidth(0, 110);
  edtObjKey->setMaximumWidth(90);
  grpPreview->setMinimumHeight(200);
  // The format is kept, not shown.
  edtFormat->hide();
  lblFormat->hide();
  if (auto* split = qobject_cast<QBoxLayout*>(TabSheet1->layout())) {
    split->setStretch(0, 1);
    split->setStretch(1, 2);
  }

  // ---- Tags: the fact each control writes.
  tvCurrent->SetTag(NameFact);
  edtName->SetTag(NameFact);
  edtDisplayName->SetTag(DisplayNameFact);
  edtDesc->SetTag(DescriptionFact);
  cmbSecGroup->SetTag(SecurityGroupFact);

  // ---- Events
  for (TEdit* e : {edtName, edtDisplayName, edtDesc}) {
    e->OnChange = [this](QObject* s) { AllControlOnChange(s); };
    e->OnExit = [this](QObject* s) { AllControlOnExit(s); };
    e->OnEnter = [this](QObject*) { UpdateOpButtons(); };
  }
  cmbSecGroup->OnChange = [this](QObject* s) { AllControlModifyOnChange(s); };
  btnFindImage->OnClick = [this](QObject*) { btnFindImageClick(); };
  btnZoom->OnClick = [this](QObject*) { btnZoomClick(); };

  for (TTreeViewDrag* tree : {tvCurrent, tvObsolete}) {
    tree->OnClick = [this](QObject*) {
      FLabelEditing = false;
      UpdateOpButtons();
    };
    tree->OnExit = [this](QObject*) {
      FLabelEditing = false;
      UpdateOpButtons();
    };
  }
  tvObsolete->OnEditing = [](QObject*, TTreeNode*, bool& allow) { allow = false; };
  tvCurrent->OnEditing = [this](QObject*, TTreeNode* node, bool& allow) {
    Traced trace(this, "tvCurrentEditing");
    allow = false;
    const int key = node ? static_cast<int>(node->Data()) : 0;
    if (key <= 0 || key != Key() || NoCurrentObject()) return;
    switch (BeginUpdates(ImageClass, key)) {
      case 1:
        FPendingTag = tvCurrent->Tag();
        allow = true;
        break;
      case 0:
        ShowDetails();
        UpdateOpButtons();
        return;
      default: return;
    }
    FLabelEditing = true;
    UpdateOpButtons();
  };
  tvCurrent->OnEdited = [this](QObject*, TTreeNode* node, QString& text) {
    Traced trace(this, "tvCurrentEdited");
    FLabelEditing = false;
    if (SetObjectText(NameFact, text, 0)) {
      const QScopedValueRollback displaying(FDisplaying, true);
      edtName->SetText(text);
      // A rename in the tree renames the display name too.
      if (SetObjectText(DisplayNameFact, text, 0)) edtDisplayName->SetText(text);
    } else {
      ShowValidationError();
      text = TextOf(NameFact);
      if (node) node->SetText(text);
      tvCurrent->SetFocus();
    }
    FPendingTag = 0;
    UpdateOpButtons();
  };

  resize(830, 560);
}

void TQvaFrmImage::InitialiseTool() { edtDisplayName->setFont(GlobalFont()); }

// ---- Values

QString TQvaFrmImage::TextOf(int fact) {
  QString text;
  if (!NoCurrentObject()) GetDataMan()->GetObjStrVal(ImageClass, Key(), fact, text);
  return text;
}

bool TQvaFrmImage::IsImageReadOnly() {
  if (NoCurrentObject()) return true;
  TRDataMan* dm = GetDataMan();
  return FReadOnly || !FEditMode || dm->IsObsolete(ImageClass, Key()) || dm->IsSystemObject(ImageClass, Key(), true);
}

// ---- Trees

void TQvaFrmImage::FillListView() {
  TRDataMan* dm = GetDataMan();
  {
    const QScopedValueRollback filling(FFilling, true);
    dm->ReloadNames(ImageClass);
  }
  FillFlatTrees(ImageClass, [dm](int key, QString& name) {
    dm->GetObjectName(ImageClass, key, name);
    return !name.isEmpty();
  });
}

void TQvaFrmImage::RefreshTreeNodes() {
  TRDataMan* dm = GetDataMan();
  tvCurrent->Items().BeginUpdate();
  tvObsolete->Items().BeginUpdate();
  int key = 0;
  dm->ObjIterInit(ImageClass, key);
  while (dm->ObjIterNext(ImageClass, key)) {
    if (key < 1) continue;
    QString name;
    dm->GetObjectName(ImageClass, key, name);
    TTreeNode* node = FindNode(ImageClass, key);
    if (name.isEmpty()) {
      if (node) {
        if (node == FCurrentNode) {
          FCurrentNode = GetNeighbourNode(node);
          if (FCurrentNode) SelectNode(FCurrentNode, false);
        }
        ForgetFlatNode(node);
      }
      continue;
    }
    const bool obsolete = dm->IsObsolete(ImageClass, key);
    if (!node) {
      AddFlatNode(ImageClass, key, name, obsolete);
      continue;
    }
    if ((node->TreeView() == tvObsolete) != obsolete) node = MoveFlatNode(ImageClass, node, obsolete);
    if (node->Text() != name) node->SetText(name);
  }
  SortTrees();
  tvCurrent->Items().EndUpdate();
  tvObsolete->Items().EndUpdate();
}

void TQvaFrmImage::tvCurrentChange(TTreeNode* node) {
  if (FFilling) return;
  FCurrentNode = node && node->Data() ? node : nullptr;
  if (FCurrentNode) LoadCurrentObject();
  ShowDetails();
  UpdateOpButtons();
}

// ---- Details

void TQvaFrmImage::ShowDimensions() {
  const TPicture& picture = imgImage->Picture();
  edtDimensions->SetText(picture.Empty() ? QString()
                                         : QStringLiteral("%1 x %2").arg(picture.Height()).arg(picture.Width()));
}

void TQvaFrmImage::ShowDetails() {
  TRDataMan* dm = GetDataMan();
  const QScopedValueRollback displaying(FDisplaying, true);
  if (NoCurrentObject()) {
    for (TEdit* e : {edtName, edtDisplayName, edtDesc, edtFormat, edtSize, edtDimensions, edtObjKey, edtLastMod,
                     edtLastModUser})
      e->SetText(QString());
    ShowDateCaption(false);
    cmbSecGroup->SetItemIndex(-1);
    ClearPicture(imgImage);
    UpdateControlStates();
    return;
  }
  const int key = Key();
  dm->GetFullObject(ImageClass, key, false, false);
  edtObjKey->SetText(QString::number(key));
  const QString name = TextOf(NameFact);
  edtName->SetText(name);
  if (FCurrentNode) FCurrentNode->SetText(name);
  edtDisplayName->SetText(TextOf(DisplayNameFact));
  edtDesc->SetText(TextOf(DescriptionFact));
  ShowLastModified(key, edtLastMod, ObsoleteDateFact, LastModifiedFact);
  const int user = dm->GetObjRefKey(ImageClass, key, ModUserFact);
  edtLastModUser->SetText(user >= 1 ? UserLogin(user) : QString());
  FillClassObjectCombo(SecurityGroupClass, cmbSecGroup);
  const int group = dm->GetObjRefKey(ImageClass, key, SecurityGroupFact);
  cmbSecGroup->SetItemIndex(group >= 1 ? cmbSecGroup->Items().IndexOfObject(group) : -1);
  LoadPictureFromFact(ImageClass, key, PictureFact, imgImage);
  ShowDimensions();
  edtFormat->SetText(TextOf(FormatFact));
  edtSize->SetText(dm->IsNull(ImageClass, key, SizeFact)
                       ? QString()
                       : QStringLiteral("%1 bytes").arg(dm->GetObjIntVal(ImageClass, key, SizeFact)));
  UpdateControlStates();
}

void TQvaFrmImage::UpdateControlStates() {
  const bool shown = !NoCurrentObject();
  const bool fixed = IsImageReadOnly();
  for (QWidget* w : std::initializer_list<QWidget*>{edtName, edtDisplayName, edtDesc, cmbSecGroup, edtFormat, edtSize,
                                                  edtDimensions, edtObjKey, edtLastMod, edtLastModUser})
    w->setEnabled(shown);
  for (TEdit* e : {edtName, edtDisplayName, edtDesc}) e->SetReadOnly(fixed);
  cmbSecGroup->SetReadOnly(fixed);
  btnFindImage->setEnabled(shown && !fixed);
  btnZoom->setEnabled(shown && Key() >= 1);
}

// ---- Commands

void TQvaFrmImage::New() {
  Traced trace(this, "New");
  TfrmMaint::New();
  if (!ValidateChanges()) return;
  if (!StartUpdate(ImageClass, NewObjectKey)) {
    ShowDetails();
    return;
  }
  TRDataMan* dm = GetDataMan();
  const int key = CreateNewObject(ImageClass);
  if (key <= 0 || dm->ObjNotFound(ImageClass, key)) return;
  QString name, description;
  MakeNewObjectName(ImageClass, key, name);
  dm->SetObjVal(ImageClass, key, NameFact, 0, name);
  dm->SetObjVal(ImageClass, key, DisplayNameFact, 0, name);
  MakeDescription(ImageClass, key, description);
  dm->SetObjVal(ImageClass, key, DescriptionFact, 0, description);
  dm->SetNull(ImageClass, key, PictureFact, true);
  dm->SetFull(ImageClass, key);
  AddEditedNode(nullptr, key, name);
}

void TQvaFrmImage::CopyObject() {
  Traced trace(this, "CopyObject");
  if (!FCurrentNode || NoCurrentObject() || !ValidateChanges()) return;
  if (!StartUpdate(ImageClass, NewObjectKey)) {
    ShowDetails();
    return;
  }
  TRDataMan* dm = GetDataMan();
  const int source = Key();
  const int copy = dm->CopyObject(ImageClass, source);
  if (copy <= 0) return;
  QString name;
  MakeCopyName(ImageClass, source, copy, name);
  dm->SetObjVal(ImageClass, copy, NameFact, 0, name);
  dm->SetObjVal(ImageClass, copy, DisplayNameFact, 0, name);
  AddEditedNode(nullptr, copy, name);
}

void TQvaFrmImage::ControlRecycling() {
  Traced trace(this, "ControlRecycling");
  ToggleObsolete();
}

void TQvaFrmImage::ToggleObsolete() {
  activateWindow();
  if (NoCurrentObject() || !LockStillCurrent() || NoCurrentObject()) return;
  TRDataMan* dm = GetDataMan();
  const int key = Key();
  if (IsNew(key)) {
    Undo();
    return;
  }
  const bool wasObsolete = dm->IsObsolete(ImageClass, key);
  if (TTreeNode* node = FindNode(ImageClass, key)) MoveFlatNode(ImageClass, node, !wasObsolete);
  dm->SetObsolete(ImageClass, key, !wasObsolete);
  tvCurrentChange(GetActiveTree()->Selected());
}

bool TQvaFrmImage::Undo() {
  Traced trace(this, "Undo");
  activateWindow();
  TRDataMan* dm = GetDataMan();
  if (NoCurrentObject()) return false;
  const int key = Key();
  if (!StartUpdate(ImageClass, key)) {
    ShowDetails();
    return false;
  }
  dm->UnlockObject(ImageClass, key);
  if (IsNew(key)) {
    FPendingTag = 0;
    TTreeNode* node = FindNode(ImageClass, key);
    TTreeNode* neighbour = node ? GetNeighbourNode(node) : nullptr;
    if (node) {
      node->TreeView()->SetSelected(nullptr);
      ForgetFlatNode(node);
    }
    FCurrentNode = nullptr;
    dm->DeleteObject(ImageClass, key);
    if (neighbour) SelectNode(neighbour, false);
  } else {
    const bool wasObsolete = dm->IsObsolete(ImageClass, key);
    dm->CancelObject(ImageClass, key, false);
    TTreeNode* node = FindNode(ImageClass, key);
    if (node && wasObsolete == dm->IsObsolete(ImageClass, key)) {
      const QString name = TextOf(NameFact);
      if (node->Text() != name) {
        node->SetText(name);
        tvCurrent->AlphaSort();
      }
    } else if (node) {
      MoveFlatNode(ImageClass, node, dm->IsObsolete(ImageClass, key));
    }
  }
  ShowDetails();
  UpdateOpButtons();
  return true;
}

void TQvaFrmImage::Rename() {
  Traced trace(this, "Rename");
  activateWindow();
  if (IsObsoletePageActive() || NoCurrentObject()) return;
  if (LockStillCurrent())
    if (TTreeNode* node = tvCurrent->Selected()) node->EditText();
}

void TQvaFrmImage::ClassLocked(int classKey) {
  Traced trace(this, "ClassLocked");
  TfrmMaint::ClassLocked(classKey);
  RefreshTreeNodes();
}

void TQvaFrmImage::LockRequested() {
  Traced trace(this, "LockRequested");
  TfrmMaint::LockRequested();
  LoadCurrentObject();
  RefreshTreeNodes();
  ShowDetails();
  UpdateOpButtons();
}

void TQvaFrmImage::BeforeCancel() {
  Traced trace(this, "BeforeCancel");
  ForgetNewFlatNodes(ImageClass);
}

void TQvaFrmImage::CancelComplete() {
  Traced trace(this, "CancelComplete");
  TfrmMaint::CancelComplete();
  RefreshTreeNodes();
  LoadCurrentObject();
  ShowDetails();
  UpdateOpButtons();
}

void TQvaFrmImage::FocusOnError(int classKey, int tabClass, int& objKey, const std::vector<quint8>& options) {
  if (classKey == ImageClass && GetDataMan()->ObjNotFound(ImageClass, objKey)) {
    activateWindow();
    return;
  }
  TfrmObjectTreeMaint::FocusOnError(classKey, tabClass, objKey, options);
}

void TQvaFrmImage::RefreshDisplay() {
  Traced trace(this, "RefreshDisplay");
  activateWindow();
  GetDataMan()->ReloadNames(ImageClass);
  RefreshTreeNodes();
  LoadCurrentObject();
  ShowDetails();
}

void RegisterImageTool() {
  RegisterToolWindow(TQvaFrmImage::ImageClass, [](QObject* owner, int classKey, int tabClass, int& objKey, int mode) {
    return TfrmMaint::Create<TQvaFrmImage>(owner, classKey, tabClass, objKey, {static_cast<quint8>(mode)});
  });
}
