// The Icon Tool's writes of its detail controls, the loading of a bitmap
// file and the check of a changed icon.
#include <QFile>
#include <QFileInfo>
#include <QScopedValueRollback>

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/FileDialogs.h"
#include "platform/vcl/StdCtrls.h"
#include "src/comp/PictureHelpers.h"
#include "src/comp/QvStdCtrls.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/tools/icon/IconTool.h"

using namespace icon;

namespace {
constexpr int MsgFileTooLarge = 41298, ParamPictureKind = 207, ParamMegabytes = 223;
constexpr int FieldFacts[] = {0, NameFact, DisplayNameFact, DescriptionFact, SourceFileFact, SecurityGroupFact};

int SelectedObject(TComboBox* combo) {
  const int i = combo->ItemIndex();
  return i < 0 ? 0 : static_cast<int>(combo->Items().Objects(i));
}

// The size of the file in bytes; -1 when it cannot be opened.
qint64 FileBytes(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return -1;
  return file.size();
}
}  // namespace

bool TFrmIcon::DataChangeControl(QObject* control) {
  switch (vcl::TagOf(control)) {
    case 1: {
      auto* edit = dynamic_cast<TEdit*>(control);
      if (!edit) return true;  // label edits are written when they end
      if (!SetObjectText(1, edit->Text().trimmed(), 0)) return false;
      if (tvCurrent->Selected() && FToolMode) tvCurrent->Selected()->SetText(edit->Text());
      return true;
    }
    case 2: return SetObjectText(2, edtDisplayName->Text(), 0);
    case 3: return SetObjectText(3, edtDesc->Text(), 0);
    case 4: {
      const QString fileName = edtSourceFilename->Text();
      if (fileName == TextOf(SourceFileFact)) return true;
      // An emptied name forgets the file; the bitmap stays.
      if (!fileName.isEmpty()) {
        if (!QFileInfo(fileName).isFile()) {
          FValidationError = FileNotFound;
          return false;
        }
        // A typed name is held to the same limit as a chosen one.
        if (!FileWithinLimit(fileName)) return false;
        if (!LoadIconFile(fileName)) {
          FValidationError = LoadFailed;
          return false;
        }
      }
      const bool ok = SetObjectText(4, fileName, 0);
      UpdateControlStates();
      return ok;
    }
    case 5: {
      if (cmbSecGroup->ItemIndex() < 0) return true;
      return SetObjectText(5, QString(), SelectedObject(cmbSecGroup));
    }
    default: return true;
  }
}

bool TFrmIcon::SetObjectText(int field, const QString& text, int value) {
  if (field < 1 || field > 5) return true;
  if (NoCurrentObject()) return false;
  TRDataMan* dm = GetDataMan();
  const int key = Key(), fact = FieldFacts[field];
  bool ok = false;
  switch (field) {
    case 1: ok = WriteName(text, edtDisplayName); break;
    case 2: ok = dm->SetObjVal(IconClass, key, fact, 0, text); break;
    case 3:
    case 4: ok = text.isEmpty() ? dm->SetNull(IconClass, key, fact, true) : dm->SetObjVal(IconClass, key, fact, 0, text); break;
    case 5: ok = value < 1 ? dm->SetNull(IconClass, key, fact, true) : dm->SetObjVal(IconClass, key, fact, value, QString()); break;
    default: break;
  }
  if (!ok) FValidationError = WriteErrorKind(OtherWrite);
  return ok;
}

bool TFrmIcon::FileWithinLimit(const QString& fileName) {
  if (FileBytes(fileName) <= MaxFileBytes) return true;
  FValidationError = FileTooLarge;
  return false;
}

bool TFrmIcon::LoadIconFile(const QString& fileName) {
  try {
    LoadTransparentBitmap(fileName, imgIcon);
    ShowOnButton();
    const TPicture& picture = imgIcon->Picture();
    {
      const QScopedValueRollback displaying(FDisplaying, true);
      edtSize->SetText(QStringLiteral("%1 x %2").arg(picture.Height()).arg(picture.Width()));
    }
    if (picture.Height() > ExpectedSide || picture.Width() > ExpectedSide)
      MessageDlg(QStringLiteral("Warning : Icon Size is larger than the 20 x 20 pixels expected - The icon may not "
                                "display correctly."),
                 mtWarning, {mbOK}, 0);
    if (FileBytes(fileName) > ExpectedBytes)
      MessageDlg(QStringLiteral("Warning : Icon Size is larger than the 1024 bytes expected - The icon may not "
                                "display correctly."),
                 mtWarning, {mbOK}, 0);
    imgIcon->show();
    if (!SavePictureToFact(imgIcon, IconClass, Key(), BitmapFact)) return false;
    UpdateOpButtons();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void TFrmIcon::btnBrowseClick() {
  Traced trace(this, "btnBrowseClick");
  switch (BeginUpdates(IconClass, Key())) {
    case 0:
      ShowDetails();
      UpdateOpButtons();
      return;
    case 2: return;
    default: break;
  }
  dlgOpenPicture->FileName = edtSourceFilename->Text();
  if (!dlgOpenPicture->Execute(this)) return;
  const QString fileName = dlgOpenPicture->FileName;
  if (!FileWithinLimit(fileName)) {
    ShowValidationError();
    return;
  }
  // The edit's change makes the file pending; leaving it loads the file.
  edtSourceFilename->SetText(fileName);
  AllControlOnExit(edtSourceFilename);
}

bool TFrmIcon::ValidateChanges() {
  Traced trace(this, "ValidateChanges");
  if (NoCurrentObject()) return true;
  bool ok = true;
  if (FPendingTag)
    if (QWidget* active = ActiveControl()) ok = DataChangeControl(active);
  if (ok && GetDataMan()->IsModified(IconClass, Key())) {
    FPendingTag = 0;
    if (GetDataMan()->IsNull(IconClass, Key(), BitmapFact)) {
      FValidationError = ImageNull;
      ok = false;
    }
  }
  if (FValidationError) ShowValidationError();
  return ok;
}

void TFrmIcon::ShowToolError(int kind) {
  switch (kind) {
    case ImageNull:
      ShowPlainAt(QStringLiteral("Validation Error : Image is null - please import an image"), edtSourceFilename);
      break;
    case FileNotFound: ShowPlainAt(QStringLiteral("Error : File Not Found "), edtSourceFilename); break;
    case LoadFailed:
      ShowPlainAt(QStringLiteral("Error: The icon was not loaded correctly from the file specified."), edtSourceFilename);
      break;
    case FileTooLarge:
      qvMessageDlg(MsgFileTooLarge, mtError, {mbOK},
                   CreateMsgDebug(FormClassName(), QStringLiteral("btnBrowseClick"), QString(), true, QString(),
                                  QString()),
                   false, {ParamPictureKind, ParamMegabytes}, {QStringLiteral("Icon"), QStringLiteral("2")});
      break;
    default: break;  // a write refused otherwise says nothing
  }
}
