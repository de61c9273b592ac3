#pragma once
// Builds the preview of a layout from the server's data through the data
// manager, as the layout builder fills the resize panel: a group control per
// layout group in position order with its facts' values, and a cell with a
// caption and an edit per layout fact of the group's template.
#include <algorithm>
#include <memory>

#include "platform/vcl/StdCtrls.h"
#include "src/data/RDataMan.h"
#include "src/data/RInterfaceDesign.h"
#include "src/layout/ResizePanel.h"

namespace layouttest {

namespace gf {  // facts of the layout group (157), the template (159) and the layout fact (160)
constexpr int Caption = 759, Position = 761, OverlayChild = 764, NewRow = 765, Layout = 772, Template = 773,
              BackColour = 874, CaptionColour = 875, Height = 876, RowSpan = 928, LeftAlign = 930, RightAlign = 931,
              TemplateType = 785, FactCaption = 790, ShownFact = 792, CellMargin = 793, CellHeight = 794,
              CellWidth = 795, FactNewRow = 796, FactTemplate = 799, FactPosition = 832, GroupWidth = 929;
}

inline int IntOf(int classKey, int key, int fact) { return GetDataMan()->GetObjIntVal(classKey, key, fact); }
inline QString TextOf(int classKey, int key, int fact) {
  QString s;
  GetDataMan()->GetObjStrVal(classKey, key, fact, s);
  return s;
}
inline QList<int> ByPosition(QList<int> keys, int classKey, int positionFact) {
  std::stable_sort(keys.begin(), keys.end(),
                   [&](int a, int b) { return IntOf(classKey, a, positionFact) < IntOf(classKey, b, positionFact); });
  return keys;
}

// The layout's groups and cells on the panel, then displayed.
inline void BuildPreview(TResizePanel& panel, int layoutKey) {
  using namespace idt;
  panel.Building = true;
  for (int group : ByPosition(ChildrenOf(ClsGroup, gf::Layout, layoutKey), ClsGroup, gf::Position)) {
    const int tpl = IntOf(ClsGroup, group, gf::Template);
    TResizeGroup* g = CreateLayoutGroup(&panel, group, tpl, IntOf(ClsTemplate, tpl, gf::TemplateType));
    if (!g) continue;
    g->SetCaption(TextOf(ClsGroup, group, gf::Caption));
    g->OverlayChild = IntOf(ClsGroup, group, gf::OverlayChild) != 0;
    g->NewRow = IntOf(ClsGroup, group, gf::NewRow) != 0;
    g->RowSpan = std::max(IntOf(ClsGroup, group, gf::RowSpan), 1);
    g->LeftAlignKey = IntOf(ClsGroup, group, gf::LeftAlign);
    g->RightAlignKey = IntOf(ClsGroup, group, gf::RightAlign);
    g->UserSetHeight = std::max(IntOf(ClsGroup, group, gf::Height), 0);
    // Trees and external content take their width from the group (none: at least 50).
    if (g->GroupType == layout::lgtHierarchyTree || g->GroupType == layout::lgtAssocTree ||
        dynamic_cast<TExternalGroup*>(g)) {
      const int width = IntOf(ClsGroup, group, gf::GroupWidth);
      g->WidthMin = width > 0 ? width : 50, g->WidthMax = width > 0 ? width : 0, g->WidthRef = width;
    }
    if (auto* tab = dynamic_cast<TTabGroup*>(g)) tab->TabControl()->addTab(g->GetCaption());
    if (auto* tree = dynamic_cast<TTreeGroup*>(g)) tree->SetRootCaption(g->GetCaption());
    for (int lf : ByPosition(ChildrenOf(ClsLayoutFact, gf::FactTemplate, tpl), ClsLayoutFact, gf::FactPosition)) {
      auto cell = std::make_unique<TRControl>();
      auto* edit = new TEdit(nullptr);
      edit->resize(100, edit->sizeHint().height());
      const int fact = IntOf(ClsLayoutFact, lf, gf::ShownFact);
      edit->SetTag(fact);
      edit->setProperty("DataField", QStringLiteral("F%1").arg(fact));
      cell->SetControl(edit);
      auto* caption = new TLabel(nullptr);
      caption->setText(TextOf(ClsLayoutFact, lf, gf::FactCaption));
      caption->resize(100, caption->sizeHint().height());
      cell->SetLabel(caption);
      cell->SetFact(fact);
      cell->SetLayoutFact(lf);
      cell->Length = IntOf(ClsLayoutFact, lf, gf::CellWidth);
      cell->Margin = IntOf(ClsLayoutFact, lf, gf::CellMargin);
      cell->NewRow = IntOf(ClsLayoutFact, lf, gf::FactNewRow) != 0;
      panel.AddControl(tpl, std::move(cell), -1);
    }
  }
  panel.Building = false;
  panel.DisplayLayout(layoutKey);
}

}  // namespace layouttest
