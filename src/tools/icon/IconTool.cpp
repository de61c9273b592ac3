#include "src/tools/icon/IconTool.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QScopedValueRollback>
#include <QToolButton>

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/FileDialogs.h"
#include "platform/vcl/StdCtrls.h"
#include "src/comp/PictureHelpers.h"
#include "src/comp/QvStdCtrls.h"
#include "src/data/FactKeys.h"
#include "src/data/RDataMan.h"
#include "src/data/RNodeRegistry.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/toolkit/FlatDetailFields.h"
#include "src/toolkit/ToolHost.h"

// The window: controls, trees, details and the commands; the writes, the
// file loading and the checks are in IconToolEdit.cpp.

using namespace icon;

namespace {
constexpr int UserClass = 56, FactClass = 2;
// A fact of this usage may change on system objects too.
constexpr int ChangeableOnSystem = 512;

// The class definitions are read before the window is made.
QObject* LoadIconClasses(QObject* owner) {
  TRDataMan* dm = GetDataMan();
  for (int classKey : {TFrmIcon::IconClass, TFrmIcon::SecurityGroupClass}) dm->LoadClass(classKey);
  return owner;
}
}  // namespace

TFrmIcon::TFrmIcon(QObject* owner)
    : TfrmFlatObjectsMaint(LoadIconClasses(owner), {IconClass, NameFact, DisplayNameFact}) {
  FNewObjectsModified = false;  // a new icon is checked once it was changed
  Traced trace(this, "FormCreate");
  setObjectName(QStringLiteral("FrmIcon"));
  SetCaption(QStringLiteral("Icon Tool"));
  HelpContext = 10015;
  TabSheet1->SetCaption(QStringLiteral("Icon"));
  TabSheet2->SetCaption(QStringLiteral("Details"));

  QWidget* p = DetailPanel;
  const TFlatDetailFields fields(p, {.DescriptionLength = 100, .SecurityGroup = "cmbSecGroup"});
  fields.Take(edtName, edtDisplayName, edtDesc, edtObjKey, edtLastMod, edtLastModUser, lblLastMod);
  cmbSecGroup = fields.SecurityGroup;
  FDateLabel = lblLastMod;
  edtSourceFilename = Named(new TEdit(p), "edtSourceFilename");
  edtSourceFilename->SetMaxLength(200);
  edtSize = Named(new TEdit(p), "edtSize");
  edtSize->SetReadOnly(true);
  btnBrowse = Named(new TButton(p), "btnBrowse");
  btnBrowse->SetCaption(QStringLiteral("Browse"));

  grpPreview = Named(new TGroupBox(p), "grpPreview");
  grpPreview->SetCaption(QStringLiteral("Icon Preview"));
  imgIcon = Named(new TImage(grpPreview), "imgIcon");
  imgIcon->Center = true;
  imgIcon->setMinimumSize(48, 48);
  tbIcon = new QWidget(grpPreview);
  tbIcon->setObjectName(QStringLiteral("tbIcon"));
  tbtnIcon = new QToolButton(tbIcon);
  tbtnIcon->setObjectName(QStringLiteral("tbtnIcon"));
  tbtnIcon->setFixedSize(27, 28);
  tbtnIcon->setIconSize(QSize(ExpectedSide, ExpectedSide));
  {
    auto* bar = new QHBoxLayout(tbIcon);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addWidget(tbtnIcon);
    auto* box = new QHBoxLayout(grpPreview);
    box->addWidget(imgIcon, 1);
    box->addWidget(tbIcon, 0, Qt::AlignTop);
  }

  dlgOpenPicture = new TOpenDialog(this);
  dlgOpenPicture->setObjectName(QStringLiteral("dlgOpenPicture"));
  dlgOpenPicture->Filter = QStringLiteral("Bitmaps (*.bmp)|*.bmp");
  dlgOpenPicture->FileMustExist = true;

  // ---- Layout: labels left of their controls.
  auto* grid = new QGridLayout(p);
  int row = 0;
  fields.PutNames(grid, row);
  {
    auto* line = new QHBoxLayout;
    line->addWidget(edtSourceFilename, 1);
    line->addWidget(btnBrowse);
    grid->addWidget(NewLabel(p, QStringLiteral("Source Filename")), row, 0);
    grid->addLayout(line, row++, 1);
  }
  fields.Put(grid, row, QStringLiteral("Security Group"), cmbSecGroup);
  grid->addWidget(grpPreview, row++, 0, 1, 2);
  fields.Put(grid, row, QStringLiteral("Size"), edtSize);
  fields.PutKey(grid, row);
  grid->setRowStretch(row, 1);
  grid->setColumnStretch(1, 1);
  grid->setColumnMinimumWidth(0, 110);
  edtSize->setMaximumWidth(120);
  grpPreview->setMinimumHeight(110);
  if (auto* split = qobject_cast<QBoxLayout*>(TabSheet1->layout())) {
    split->setStretch(0, 1);
    split->setStretch(1, 2);
  }

  // ---- Tags: the field each control writes.
  tvCurrent->SetTag(1);
  UseNameEdit(edtName, 1);
  edtName->SetTag(1);
  edtDisplayName->SetTag(2);
  edtDesc->SetTag(3);
  edtSourceFilename->SetTag(4);
  cmbSecGroup->SetTag(5);

  // ---- Events
  for (TEdit* e : {edtName, edtDisplayName, edtDesc, edtSourceFilename}) {
    e->OnChange = [this](QObject* s) { AllControlOnChange(s); };
    e->OnExit = [this](QObject* s) { AllControlOnExit(s); };
  }
  edtSize->OnChange = [this](QObject* s) { AllControlOnChange(s); };
  cmbSecGroup->OnChange = [this](QObject* s) { AllControlOnChange(s); };
  cmbSecGroup->OnExit = [this](QObject* s) { AllControlOnExit(s); };
  for (TControl* c : std::initializer_list<TControl*>{edtName, edtDisplayName, edtDesc, edtSourceFilename, cmbSecGroup})
    c->OnEnter = [this](QObject*) { UpdateOpButtons(); };
  btnBrowse->OnClick = [this](QObject*) { btnBrowseClick(); };


  GetDataMan()->GetNames(IconClass);
  resize(760, 540);
}

void TFrmIcon::InitialiseTool() { edtDisplayName->setFont(GlobalFont()); }

// ---- Values

QString TFrmIcon::TextOf(int fact) {
  QString text;
  if (!NoCurrentObject()) GetDataMan()->GetObjStrVal(IconClass, Key(), fact, text);
  return text;
}

bool TFrmIcon::IsFactReadOnlyOnSystem(int fact) {
  TRDataMan* dm = GetDataMan();
  return dm->IsSystemObject(IconClass, Key(), true) &&
         !(dm->GetObjIntVal(FactClass, fact, factkeys::fkUsage) & ChangeableOnSystem);
}

bool TFrmIcon::IsFactReadOnly(int fact) {
  if (NoCurrentObject()) return true;
  return FReadOnly || !FEditMode || GetDataMan()->IsObsolete(IconClass, Key()) || IsFactReadOnlyOnSystem(fact);
}

// ---- Trees

// ---- Details

void TFrmIcon::ClearPreview() {
  imgIcon->hide();
  ClearPicture(imgIcon);
  grpPreview->update();
  tbtnIcon->setIcon(QIcon());
  FButtonImage = false;
  tbIcon->hide();
  edtSize->SetText(QString());
}

void TFrmIcon::ShowOnButton() {
  QImage drawn = imgIcon->Picture().Image().convertToFormat(QImage::Format_ARGB32);
  ClearColour(drawn, OliveTransparent);
  tbtnIcon->setIcon(QIcon(QPixmap::fromImage(drawn)));
  FButtonImage = true;
  tbIcon->show();
}

void TFrmIcon::ShowStoredBitmap() {
  imgIcon->hide();
  LoadPictureFromFact(IconClass, Key(), BitmapFact, imgIcon);
  const TPicture& picture = imgIcon->Picture();
  if (picture.Empty()) {
    ClearPreview();
    return;
  }
  imgIcon->show();
  ShowOnButton();
  const int w = picture.Width(), h = picture.Height();
  edtSize->SetText(w > 0 && h > 0 ? QStringLiteral("%1 x %2").arg(w).arg(h) : QString());
}

void TFrmIcon::ShowDetails() {
  TRDataMan* dm = GetDataMan();
  const QScopedValueRollback displaying(FDisplaying, true);
  if (NoCurrentObject()) {
    for (TEdit* e : {edtName, edtDisplayName, edtDesc, edtSourceFilename, edtObjKey, edtLastMod, edtLastModUser})
      e->SetText(QString());
    cmbSecGroup->SetItemIndex(-1);
    ClearPreview();
    UpdateControlStates();
    return;
  }
  const int key = Key();
  edtObjKey->SetText(QString::number(key));
  QString name;
  dm->GetObjectName(IconClass, key, name);
  edtName->SetText(name);
  if (FCurrentNode && FToolMode) FCurrentNode->SetText(name);
  edtDisplayName->SetText(TextOf(DisplayNameFact));
  edtDesc->SetText(TextOf(DescriptionFact));
  ShowLastModified(key, edtLastMod, ObsoleteDateFact, LastModifiedFact);
  const int user = dm->GetObjRefKey(IconClass, key, ModUserFact);
  edtLastModUser->SetText(user >= 1 ? UserLogin(user) : QString());
  edtSourceFilename->SetText(TextOf(SourceFileFact));
  ShowStoredBitmap();
  FillClassObjectCombo(SecurityGroupClass, cmbSecGroup);
  const int group = dm->GetObjRefKey(IconClass, key, SecurityGroupFact);
  cmbSecGroup->SetItemIndex(group >= 1 ? cmbSecGroup->Items().IndexOfObject(group) : -1);
  UpdateControlStates();
}

void TFrmIcon::UpdateControlStates() {
  const bool shown = !NoCurrentObject();
  for (QWidget* w : std::initializer_list<QWidget*>{edtName, edtDisplayName, edtDesc, edtSourceFilename, cmbSecGroup,
                                                  edtSize, edtObjKey, edtLastMod, edtLastModUser})
    w->setEnabled(shown);
  edtName->SetReadOnly(IsFactReadOnly(NameFact));
  edtDisplayName->SetReadOnly(IsFactReadOnly(DisplayNameFact));
  edtDesc->SetReadOnly(IsFactReadOnly(DescriptionFact));
  cmbSecGroup->SetReadOnly(IsFactReadOnly(SecurityGroupFact));
  const bool bitmapFixed = IsFactReadOnly(BitmapFact);
  btnBrowse->setEnabled(shown && !bitmapFixed);
  // A loaded icon changes only through Browse.
  edtSourceFilename->SetReadOnly(bitmapFixed || HasButtonImage());
}

// ---- Display set-up

QString TFrmIcon::NewObjectName(int key) {
  QString name;
  MakeNewObjectName(IconClass, key, name);
  return name;
}

void TFrmIcon::WriteNewObject(int key, const QString&) {
  TRDataMan* dm = GetDataMan();
  QString description;
  MakeDescription(IconClass, key, description);
  dm->SetObjVal(IconClass, key, DescriptionFact, 0, description);
  dm->SetNull(IconClass, key, BitmapFact, true);
  dm->SetNull(IconClass, key, SourceFileFact, true);
  ClearPreview();
}

void TFrmIcon::WriteNewIcon(int key) {
  TRDataMan* dm = GetDataMan();
  const QString name = NewObjectName(key);
  dm->SetObjVal(IconClass, key, NameFact, 0, name);
  dm->SetObjVal(IconClass, key, DisplayNameFact, 0, name);
  WriteNewObject(key, name);
  dm->SetFull(IconClass, key);
}

QString TFrmIcon::CopyObjectName(int source, int copy, const QString&) {
  QString name;
  MakeCopyName(IconClass, source, copy, name);
  return name;
}

void TFrmIcon::SetModalDisplay(int classKey, int& objKey) {
  const bool created = objKey < 1;
  TfrmMaint::SetModalDisplay(classKey, objKey);
  if (!created) {
    LoadCurrentObject();
  } else {
    WriteNewIcon(objKey);
    GetDataMan()->SetModified(IconClass, objKey);
  }
  ShowDetails();
}

// ---- Commands

void TFrmIcon::UpdateOpButtons() {
  for (TTreeView* tree : {static_cast<TTreeView*>(tvCurrent), static_cast<TTreeView*>(tvObsolete)})
    tree->viewport()->update();
  // Rows: tree focused obsolete, tree current, other obsolete, other current;
  // columns: created, modified, unchanged.
  static constexpr quint16 Masks[4][3] = {{834, 866, 802}, {970, 1002, 938}, {846, 878, 814}, {990, 1022, 958}};
  quint16 mask;
  if (!FEditMode) {
    mask = obCopy | obExit | obRefresh;
  } else if (NoCurrentObject()) {
    mask = obNew | obExit | obRefresh;
  } else {
    TRDataMan* dm = GetDataMan();
    const int key = Key();
    const bool treeFocused = dynamic_cast<TTreeView*>(ActiveControl()) && !FLabelEditing;
    const int row = (treeFocused ? 0 : 2) + (dm->IsObsolete(IconClass, key) ? 0 : 1);
    mask = Masks[row][dm->IsCreated(IconClass, key) ? 0 : dm->IsModified(IconClass, key) ? 1 : 2];
  }
  FOpButtons = mask;
  toolhost::EnableOpButtons(mask);
  EnablePopup(mask);
}

void RegisterIconTool() {
  RegisterToolWindow(TFrmIcon::IconClass, [](QObject* owner, int classKey, int tabClass, int& objKey, int mode) {
    return TfrmMaint::Create<TFrmIcon>(owner, classKey, tabClass, objKey, {static_cast<quint8>(mode)});
  });
}
