#pragma once
// The details of one OTV function in the OTV Function Tool: a "Detail" page
// with its fields and the definition, and a "Function Definition" page with
// the definition alone. Changed fields are written when left (the frame edit
// protocol); the definition can be enlarged in the OTV script editor, which
// may ask this frame to lock the function (IQvaEditRequest), and saved to or
// loaded from a text file. A hidden Debug box shows the remote indicators.
#include <QPointer>
#include <QString>

#include "src/toolkit/ListFrames.h"
#include "src/toolkit/QvaOTVScriptEditor.h"

class TEdit;
class TLabel;
class TButton;
class TGroupBox;
class TQvEdit;
class TQvComboBox;
class TQvCheckBox;
class TQvListBox;
class TQvSyntaxMemo;
class TQvSyntaxMemoParser;
class TOtvDatePicker;

class TOTVFunctionDetailsFrame : public TDetailsFrame, public IQvaEditRequest {
 public:
  explicit TOTVFunctionDetailsFrame(QObject* owner = nullptr);

  // ---- Frame slots
  void NameChange(TNameChangeEvent& event) override;
  void AfterInitialise() override;
  void DisplayObject() override;
  bool RequestEdit() override;

  // ---- Handlers
  void ControlOnChange(QObject* sender);
  void ControlOnEnter(QObject* sender);
  void ControlOnExit(QObject* sender);
  void PageControl1Change();
  void btnSaveOTVClick();
  void btnLoadOTVClick();
  void btnDefinitionZoomClick();
  void btnOTVDialogClick();
  void pnlDetailMiddleResize();
  void btnEditCategClick();
  void btnFindDialogClick();
  void btnFindMainClick();
  // Ctrl+F: the find of the page shown.
  void Find();
  // The Debug box is shown or hidden, and the function shown again.
  void ToggleDebug();

  TPageControl* PageControl1;
  TTabSheet *tsDetail, *tsDefinition;
  TQvEdit *edtName, *edtKey, *edtLastModified, *edtLastModUser, *edtVersion, *edtDescription, *edtService, *edtNameRO;
  TLabel* lblLastModified;
  TQvListBox* lbxCategories;
  TButton *btnEditCateg, *btnDefinitionZoom, *btnFindDialog, *btnSaveOTV, *btnLoadOTV, *btnOTVDialog, *btnFindMain;
  TQvComboBox *cmbSecurityGroup, *cmbResultType, *cmbCallType, *cmbEnvironment;
  TQvCheckBox *chkDeterministic, *chkSeparateTrans;
  TOtvDatePicker *dtpStartDate, *dtpEndDate;
  TPanel *pnlDetailBox, *pnlDetailMiddle, *pnlDetailBottom;
  TQvSyntaxMemo *mmoDefinition, *mmoDefMain;
  TQvSyntaxMemoParser *parDefinition, *parDefMain;
  TGroupBox* grpDebug;
  TQvEdit *edtNoTrans, *edtNoTime, *edtAlias, *edtQueueSpace, *edtContextCode, *edtBuiltinCode;

  bool FDebugVisible = false;
  bool FCtrlAlt = false;  // a release with Ctrl and Alt held arms the double click
  QString FShownName;
  QPointer<TQvafrmOTVScriptEditor> FEditor;  // while one is open

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  // Marks the field's tag pending once the function may be changed.
  void StartFieldEdit(TControl* control);
  // Writes a field at once and shows the function again; false when refused.
  bool WriteField(QWidget* control);
  void FillCallTypes(int key);
  void FillSecurityGroups();
  void ClearFields();
  void SetEnabledStates();
  void Zoom(TQvSyntaxMemo* memo);
  TQvSyntaxMemo* ShownMemo() const;
};
