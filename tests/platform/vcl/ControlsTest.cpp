// Change, enter and exit events, owners and modal forms.
#include <QClipboard>
#include <QLayout>
#include <QMenu>
#include <QTimer>
#include <QWindow>

#include "VclTestSupport.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "support/MouseDrag.h"

static auto* const kEnv = ::testing::AddGlobalTestEnvironment(new AppTestEnvironment);

namespace {

// Runs call once the event loop of a modal form is running.
void Later(QObject* context, std::function<void()> call) {
  QMetaObject::invokeMethod(context, std::move(call), Qt::QueuedConnection);
}

}  // namespace

// Which changes raise the change event, per kind of control.
TEST_F(FormTest, ChangeEventsFollowTheControlKind) {
  struct Case {
    const char* Name;
    std::function<void(TEdit*, TMemo*, TCheckBox*, TComboBox*)> Act;
    int Events;
  };
  const Case cases[] = {
      {"edit set by the program", [](TEdit* e, auto...) { e->SetText("abc"); }, 1},
      {"edit typed into", [](TEdit* e, auto...) { QTest::keyClicks(e, "ab"); }, 2},
      {"memo set by the program", [](TEdit*, TMemo* m, auto...) { m->SetText("line"); }, 1},
      {"memo typed into", [](TEdit*, TMemo* m, auto...) { QTest::keyClicks(m, "xy"); }, 2},
      {"check box set by the program", [](TEdit*, TMemo*, TCheckBox* c, TComboBox*) { c->SetChecked(true); }, 1},
      {"check box set to its state", [](TEdit*, TMemo*, TCheckBox* c, TComboBox*) { c->SetChecked(false); }, 0},
      {"check box toggled by the user",
       [](TEdit*, TMemo*, TCheckBox* c, TComboBox*) { QTest::keyClick(c, Qt::Key_Space); }, 1},
      {"combo index set by the program", [](TEdit*, TMemo*, TCheckBox*, TComboBox* b) { b->SetItemIndex(1); }, 0},
      {"combo text set by the program", [](TEdit*, TMemo*, TCheckBox*, TComboBox* b) { b->SetText("two"); }, 0},
      {"combo item picked by the user",
       [](TEdit*, TMemo*, TCheckBox*, TComboBox* b) { QTest::keyClick(b, Qt::Key_Down); }, 1},
      {"combo text typed by the user",
       [](TEdit*, TMemo*, TCheckBox*, TComboBox* b) {
         b->SetStyle(csDropDown);
         QTest::keyClicks(b->lineEdit(), "tw");
       },
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TForm form;
    auto* edit = new TEdit(&form);
    auto* memo = new TMemo(&form);
    auto* check = new TCheckBox(&form);
    auto* combo = new TComboBox(&form);
    combo->Items().Add("one");
    combo->Items().Add("two");
    QList<int> tags;
    int tag = 0;
    for (TControl* control : std::initializer_list<TControl*>{edit, memo, check, combo}) control->SetTag(++tag);
    const auto record = [&](QObject* sender) { tags.append(vcl::TagOf(sender)); };
    edit->OnChange = memo->OnChange = combo->OnChange = record;
    check->OnClick = record;
    c.Act(edit, memo, check, combo);
    EXPECT_EQ(tags.size(), c.Events);
    // Each event names the control that changed.
    for (int t : tags) EXPECT_EQ(t, tags.front());
  }
}

class FocusTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    Form->setLayout(new QVBoxLayout);
    Panel = new TPanel(Form.get());
    Panel->SetName("pnlTop");
    Panel->setLayout(new QVBoxLayout);
    Edit1 = Named(new TEdit(Form.get()), "edt1");
    Edit1->SetParent(Panel);
    Panel->layout()->addWidget(Edit1);
    Edit2 = Named(new TEdit(Form.get()), "edt2");
    Combo = Named(new TComboBox(Form.get()), "cmb");
    Combo->Items().Add("one");
    Form->layout()->addWidget(Panel);
    Form->layout()->addWidget(Edit2);
    Form->layout()->addWidget(Combo);
    for (TControl* c : std::initializer_list<TControl*>{Panel, Edit1, Edit2, Combo}) {
      c->OnEnter = [this](QObject* s) { Log.append("enter " + s->objectName()); };
      c->OnExit = [this](QObject* s) { Log.append("exit " + s->objectName()); };
    }
    Activate(*Form);
    Edit1->SetFocus();
    Log.clear();
  }
  template <class C>
  static C* Named(C* control, const char* name) {
    control->SetName(name);
    return control;
  }
  TPanel* Panel;
  TEdit* Edit1;
  TEdit* Edit2;
  TComboBox* Combo;
  QStringList Log;
};

TEST_F(FocusTest, ExitOnlyWhenTheFocusMovesWithinTheForm) {
  // Another window, a popup menu and a combo's list take the keyboard: no exit.
  TForm other;
  auto* elsewhere = new TEdit(&other);
  Activate(other);
  elsewhere->setFocus();
  QApplication::setActiveWindow(Form.get());
  QMenu menu;
  menu.addAction("Item");
  menu.popup(Form->mapToGlobal(QPoint(10, 10)));
  QApplication::processEvents();
  menu.close();
  QApplication::processEvents();
  EXPECT_TRUE(Log.isEmpty()) << Log.join(", ").toStdString();
  EXPECT_EQ(Focus(), Edit1);

  Edit2->setFocus();
  Log.clear();
  Combo->setFocus();
  Combo->showPopup();
  QApplication::processEvents();
  Combo->hidePopup();
  QApplication::processEvents();
  EXPECT_EQ(Log, QStringList({"exit edt2", "enter cmb"}));
  EXPECT_EQ(Form->ActiveControl(), Combo);

  // Back to the control inside the panel: the panel is entered, then the edit.
  Log.clear();
  Edit1->setFocus();
  EXPECT_EQ(Log, QStringList({"exit cmb", "enter pnlTop", "enter edt1"}));
  Log.clear();
  Edit2->setFocus();
  EXPECT_EQ(Log, QStringList({"exit edt1", "exit pnlTop", "enter edt2"}));
}

TEST_F(FocusTest, DeactivationKeepsTheActiveControl) {
  TForm other;
  auto* elsewhere = new TEdit(&other);
  Activate(other);
  elsewhere->setFocus();
  Activate(*Form);
  EXPECT_EQ(Focus(), Edit1);
  EXPECT_TRUE(Log.isEmpty()) << Log.join(", ").toStdString();
  // The exit comes when the focus moves within the form again.
  Edit2->setFocus();
  EXPECT_EQ(Log, QStringList({"exit edt1", "exit pnlTop", "enter edt2"}));
}

TEST_F(FocusTest, ExitHandlerMayTakeTheFocusBack) {
  Edit1->OnExit = [this](QObject* s) {
    Log.append("exit " + s->objectName());
    if (Edit1->Text().isEmpty()) Edit1->SetFocus();
  };
  Edit2->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(Focus(), Edit1);
  EXPECT_EQ(Log, QStringList({"exit edt1", "exit pnlTop", "enter edt2", "exit edt2", "enter pnlTop", "enter edt1"}));
  Edit1->SetText("valid");
  Log.clear();
  Edit2->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(Focus(), Edit2);
}

TEST(OwnerTest, OwnerFreesItsControlsWhereverTheyShow) {
  TForm shown;
  auto owner = std::make_unique<QObject>();
  QPointer<TEdit> edit = new TEdit(owner.get());
  edit->SetParent(&shown);
  EXPECT_EQ(edit->Owner(), owner.get());
  EXPECT_EQ(edit->Parent(), &shown);
  owner.reset();
  EXPECT_TRUE(edit.isNull());
  EXPECT_TRUE(shown.findChildren<QLineEdit*>().isEmpty());

  // A parent that goes first takes the control with it; the owner then has nothing to free.
  auto parent = std::make_unique<QWidget>();
  TForm form;
  QPointer<TButton> button = new TButton(&form);
  button->SetParent(parent.get());
  parent.reset();
  EXPECT_TRUE(button.isNull());
}

TEST(ModalTest, TitleBarCloseIsCancel) {
  QDialog plain;
  Later(&plain, [&] { plain.windowHandle()->close(); });
  EXPECT_EQ(vcl::ShowModal(&plain), mrCancel);

  TForm form;
  int queries = 0;
  form.OnCloseQuery = [&](QObject*, bool& canClose) { canClose = ++queries > 1; };
  Later(&form, [&] {
    form.windowHandle()->close();  // refused by OnCloseQuery
    Later(&form, [&] { form.windowHandle()->close(); });
  });
  EXPECT_EQ(form.ShowModal(), mrCancel);
  EXPECT_EQ(queries, 2);
}

TEST(ModalTest, ButtonResultEndsTheFormUnlessItsClickTakesItBack) {
  TForm form;
  auto* ok = new TButton(&form);
  ok->SetModalResult(mrOk);
  auto* cancel = new TButton(&form);
  cancel->SetCancel(true);
  cancel->SetModalResult(mrCancel);
  int clicks = 0;
  ok->OnClick = [&](QObject*) {
    if (++clicks == 1) form.SetModalResult(mrNone);  // not yet valid
  };
  Later(&form, [&] {
    ok->Click();
    Later(&form, [&] {
      EXPECT_TRUE(form.isVisible());
      ok->Click();
    });
  });
  EXPECT_EQ(form.ShowModal(), mrOk);
  EXPECT_EQ(clicks, 2);

  // Escape clicks the Cancel button.
  Later(&form, [&] { QTest::keyClick(&form, Qt::Key_Escape); });
  EXPECT_EQ(form.ShowModal(), mrCancel);
}

TEST(ModalTest, AnswererStandsInForTheForm) {
  TForm form;
  form.SetName("frmAsk");
  QString asked;
  vcl::SetDialogAnswerer([&](const DialogRequest& request) {
    asked = request.Kind;
    return int(mrYes);
  });
  EXPECT_EQ(form.ShowModal(), mrYes);
  EXPECT_EQ(form.ModalResult(), mrYes);
  vcl::SetDialogAnswerer(nullptr);
  EXPECT_EQ(asked, "frmAsk");
}

TEST(ExceptionTest, EnterHandlerExceptionGoesToTheHandler) {
  TForm form;
  form.setLayout(new QVBoxLayout);
  auto* a = new TEdit(&form);
  auto* b = new TEdit(&form);
  form.layout()->addWidget(a);
  form.layout()->addWidget(b);
  b->OnEnter = [](QObject*) { throw std::runtime_error("bad enter"); };
  QString seen;
  vcl::SetExceptionHandler([&](std::exception_ptr e) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& x) {
      seen = x.what();
    }
  });
  form.show();
  QApplication::setActiveWindow(&form);
  a->setFocus();
  b->setFocus();
  vcl::SetExceptionHandler(nullptr);
  EXPECT_EQ(seen, "bad enter");
  EXPECT_EQ(QApplication::focusWidget(), b);
}

TEST_F(FormTest, ScreenshotOfTheControls) {
  auto* layout = new QGridLayout(Form.get());
  auto* edit = new TEdit(Form.get());
  edit->SetText("Edit text");
  auto* combo = new TComboBox(Form.get());
  combo->Items().AddObject("First item", 1);
  combo->SetItemIndex(0);
  auto* check = new TCheckBox(Form.get());
  check->SetCaption("Check box");
  check->SetChecked(true);
  auto* memo = new TMemo(Form.get());
  memo->SetLines({"Memo line one", "Memo line two"});
  auto* pages = new TPageControl(Form.get());
  for (const char* caption : {"Current", "Obsolete"}) {
    auto* sheet = new TTabSheet(Form.get());
    sheet->SetCaption(caption);
    sheet->SetPageControl(pages);
    sheet->setLayout(new QVBoxLayout);
    auto* tree = new TTreeView(Form.get());
    tree->SetSortType(stText);
    TTreeNode* root = tree->Items().AddChild(nullptr, "Root");
    for (const char* text : {"b", "A", "a"}) tree->Items().AddChild(root, text);
    root->SetExpanded(true);
    tree->SetParent(sheet);
    sheet->layout()->addWidget(tree);
  }
  auto* buttons = new TPanel(Form.get());
  auto* row = new QHBoxLayout(buttons);
  for (const char* caption : {"B", "I"}) {
    auto* speed = new TSpeedButton(Form.get());
    speed->SetCaption(caption);
    speed->SetGroupIndex(1);
    speed->SetParent(buttons);
    row->addWidget(speed);
  }
  auto* ok = new TButton(Form.get());
  ok->SetCaption("OK");
  ok->SetDefault(true);
  ok->SetParent(buttons);
  row->addWidget(ok);
  layout->addWidget(edit, 0, 0);
  layout->addWidget(combo, 0, 1);
  layout->addWidget(check, 1, 0);
  layout->addWidget(memo, 1, 1);
  layout->addWidget(pages, 2, 0, 1, 2);
  layout->addWidget(buttons, 3, 0, 1, 2);
  Activate(*Form);
  EXPECT_TRUE(Form->grab().save(ScreenshotPath("vcl-controls.png")));
}

// A label dragged onto panels: the drag starts only past the drag distance,
// the control under the mouse is asked, an accepting one takes the drop with
// its source, and the source hears the end with the target (none when
// refused, cancelled or never started).
TEST_F(FormTest, ControlDragAsksTheControlUnderTheMouseAndTellsTheSourceWhereItEnded) {
  auto* label = new TLabel(Form.get());
  label->SetCaption(QStringLiteral("Drag me"));
  label->setGeometry(10, 10, 80, 20);
  auto* taker = new TPanel(Form.get());
  taker->setGeometry(200, 10, 100, 100);
  auto* refuser = new TPanel(Form.get());
  refuser->setGeometry(200, 150, 100, 100);
  Activate(*Form);
  QStringList seen;
  label->OnMouseDown = [&](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { label->BeginDrag(false); };
  taker->OnDragOver = [&](QObject* sender, QObject* source, int x, int y, TDragState state, bool& accept) {
    seen << QStringLiteral("over %1 %2,%3").arg(state).arg(x).arg(y);
    accept = sender == taker && source == label;
  };
  refuser->OnDragOver = [&](QObject*, QObject*, int, int, TDragState, bool& accept) { accept = false; };
  taker->OnDragDrop = [&](QObject*, QObject* source, int x, int y) {
    seen << QStringLiteral("drop %1,%2").arg(x).arg(y) + (source == label ? QString() : QStringLiteral(" foreign"));
  };
  label->OnEndDrag = [&](QObject*, QObject* target, int, int) {
    seen << (target == taker ? QStringLiteral("end taker") : target ? QStringLiteral("end other")
                                                                    : QStringLiteral("end none"));
  };

  MouseDrag(label, {5, 5}, taker, {30, 40});
  EXPECT_EQ(seen, (QStringList{"over 0 30,40", "over 2 30,40", "drop 30,40", "end taker"}));
  EXPECT_FALSE(label->Dragging());

  seen.clear();
  MouseDrag(label, {5, 5}, refuser, {30, 40});
  EXPECT_EQ(seen, QStringList{"end none"});

  // A press and release short of the drag distance is no drag.
  seen.clear();
  const QPoint start = label->mapToGlobal(QPoint(5, 5));
  SendMouse(label, QEvent::MouseButtonPress, start, Qt::LeftButton);
  SendMouse(label, QEvent::MouseMove, start + QPoint(1, 1), Qt::LeftButton);
  SendMouse(label, QEvent::MouseButtonRelease, start + QPoint(1, 1), Qt::NoButton);
  EXPECT_TRUE(seen.isEmpty());
  EXPECT_FALSE(label->Dragging());

  // Escape over the taker: it hears the leave, nothing drops.
  seen.clear();
  SendMouse(label, QEvent::MouseButtonPress, start, Qt::LeftButton);
  SendMouse(label, QEvent::MouseMove, taker->mapToGlobal(QPoint(3, 4)), Qt::LeftButton);
  QTest::keyClick(label, Qt::Key_Escape);
  SendMouse(label, QEvent::MouseButtonRelease, taker->mapToGlobal(QPoint(3, 4)), Qt::NoButton);
  EXPECT_EQ(seen, (QStringList{"over 0 3,4", "over 1 0,0", "end none"}));
}

// A length counts whole characters as users see them in an edit and a memo alike: a character beyond
// the basic plane (an emoji, two UTF-16 units), a flag (two regional indicators), a letter with a
// combining accent and a family of emoji joined by zero-width joiners are each one, kept whole or not
// at all, typed key by key or pasted. Slips: the length counted in UTF-16 units, so that "abcd" and an
// emoji lose half the emoji; counted in code points, so that a flag keeps one indicator, "e" loses its
// accent and a family keeps a dangling joiner.
TEST_F(FormTest, ALengthCountsWholeCharactersTypedOrPasted) {
  const QString e = QStringLiteral("\U0001F600");
  const QString de = QStringLiteral("\U0001F1E9"), flagDe = de + QStringLiteral("\U0001F1EA");
  const QString acute = QStringLiteral("\u0301"), zwj = QStringLiteral("\u200D");
  const QString man = QStringLiteral("\U0001F468"), woman = QStringLiteral("\U0001F469"), girl = QStringLiteral("\U0001F467");
  const QString family = man + zwj + woman + zwj + girl;
  auto* edit = new TEdit(Form.get());
  auto* memo = new TMemo(Form.get());
  Activate(*Form);
  const struct {
    const char* Name;
    QString Before;
    QStringList Keys;  // each one key press
    QString Pasted, After;
  } cases[] = {
      {"an emoji as the last character", QStringLiteral("abcd"), {e}, {}, QStringLiteral("abcd") + e},
      {"an emoji past the length", QStringLiteral("abcde"), {e}, {}, QStringLiteral("abcde")},
      {"a paste cut before an emoji", QStringLiteral("abc"), {}, QStringLiteral("x") + e + e, QStringLiteral("abcx") + e},
      {"a paste cut at an emoji", QStringLiteral("abcd"), {}, e + e, QStringLiteral("abcd") + e},
      {"emojis only", QString(), {e, e, e, e, e, e}, {}, e + e + e + e + e},
      {"a flag typed as the last character", QStringLiteral("abcd"), {de, flagDe.mid(2)}, {}, QStringLiteral("abcd") + flagDe},
      {"a flag past the length", QStringLiteral("abcde"), {de, flagDe.mid(2)}, {}, QStringLiteral("abcde")},
      {"an accent typed on the last letter", QStringLiteral("abcd"), {QStringLiteral("e"), acute}, {},
       QStringLiteral("abcde") + acute},
      {"a family typed key by key", QStringLiteral("abcd"), {man, zwj, woman, zwj, girl}, {}, QStringLiteral("abcd") + family},
      {"a family pasted as the last character", QStringLiteral("abcd"), {}, family + QStringLiteral("x"),
       QStringLiteral("abcd") + family},
      {"flags pasted past the length", QStringLiteral("abc"), {}, flagDe + flagDe + flagDe, QStringLiteral("abc") + flagDe + flagDe},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    for (QWidget* w : {static_cast<QWidget*>(edit), static_cast<QWidget*>(memo)}) {
      SCOPED_TRACE(w == edit ? "edit" : "memo");
      edit->SetMaxLength(5);
      memo->SetMaxLength(5);
      edit->SetText(c.Before);
      memo->SetText(c.Before);
      w->setFocus();
      QTest::keyClick(w, Qt::Key_End, Qt::ControlModifier);
      for (const QString& key : c.Keys) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, key);
        QApplication::sendEvent(w, &press);
      }
      if (!c.Pasted.isEmpty()) {
        QApplication::clipboard()->setText(c.Pasted);
        w == edit ? edit->paste() : memo->paste();
      }
      EXPECT_EQ(w == edit ? edit->Text() : memo->Text(), c.After);
    }
  }
  // The edit's length as set, and a longer text set by the program cut at a whole character.
  EXPECT_EQ(edit->MaxLength(), 5);
  edit->SetText(QStringLiteral("abcd") + e + QStringLiteral("f"));
  EXPECT_EQ(edit->Text(), QStringLiteral("abcd") + e);
  edit->SetMaxLength(0);
  edit->SetText(QString(100, u'x'));
  EXPECT_EQ(edit->Text().size(), 100);
}

// A memo's length limit holds for typing and pasting, not for the program's own text.
TEST_F(FormTest, MemoTakesNoMoreThanItsMaxLengthFromTheUser) {
  auto* memo = new TMemo(Form.get());
  memo->SetMaxLength(5);
  Activate(*Form);
  memo->setFocus();
  QTest::keyClicks(memo, QStringLiteral("abcdefg"));
  EXPECT_EQ(memo->Text(), QStringLiteral("abcde"));
  QTest::keyClick(memo, Qt::Key_Backspace);
  QTest::keyClick(memo, Qt::Key_Backspace);
  QApplication::clipboard()->setText(QStringLiteral("XYZ"));
  memo->paste();
  EXPECT_EQ(memo->Text(), QStringLiteral("abcXY"));
  memo->SetText(QStringLiteral("longer than five"));
  EXPECT_EQ(memo->Text(), QStringLiteral("longer than five"));
}

// A field that keeps out what it does not take (here all but digits) still
// selects all, copies, cuts and undoes by the keyboard. Slip: the shortcut's
// control character reaches the filter as a key typed, and is dropped.
TEST_F(FormTest, AFieldThatTakesOnlyDigitsStillSelectsAllAndCopies) {
  auto* edit = new TEdit(Form.get());
  edit->OnKeyPress = [](QObject*, QChar& key) {
    if (key != QChar(8) && !key.isDigit()) key = QChar();
  };
  Activate(*Form);
  edit->setFocus();
  QTest::keyClicks(edit, QStringLiteral("12a3"));
  EXPECT_EQ(edit->Text(), QStringLiteral("123"));
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(edit->selectedText(), QStringLiteral("123"));
  QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("123"));
  QTest::keyClicks(edit, QStringLiteral("9"));
  EXPECT_EQ(edit->Text(), QStringLiteral("9"));
  QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(edit->Text(), QStringLiteral("123"));
}
