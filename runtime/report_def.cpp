// Short forms for report definitions written as tables of controls.
#include "runtime/report.h"

namespace rt {

// Each function starts from a default ReportControlDef, sets the kind and the members it has
// arguments for, and returns it by value. Members it does not set keep their defaults, so a text
// control carries no equate of its own. Strings and fonts arrive by value and are moved into the
// result.
ReportControlDef reportText(ReportRect at, std::string text, Align align, Font font) {
  ReportControlDef c;
  c.kind = ReportKind::Text;
  c.at = at;
  c.text = std::move(text);
  c.align = align;
  c.font = std::move(font);
  return c;
}

ReportControlDef reportField(std::string equate, FieldRef use, std::string picture, ReportRect at,
                             Align align, Font font) {
  ReportControlDef c;
  c.kind = ReportKind::Field;
  c.equate = std::move(equate);
  c.use = use;
  c.picture = std::move(picture);
  c.at = at;
  c.align = align;
  c.font = std::move(font);
  return c;
}

// Filled like a field but with use left at its default, as there is no field to name.
ReportControlDef reportPageNumber(std::string equate, std::string picture, ReportRect at,
                                  Align align, Font font) {
  ReportControlDef c;
  c.kind = ReportKind::PageNumber;
  c.equate = std::move(equate);
  c.picture = std::move(picture);
  c.at = at;
  c.align = align;
  c.font = std::move(font);
  return c;
}

ReportControlDef reportBox(ReportRect at, int border, int fill) {
  ReportControlDef c;
  c.kind = ReportKind::Box;
  c.at = at;
  // A box's border shares the color member with a line's colour; only the inside has its own,
  // fill.
  c.color = border;
  c.fill = fill;
  return c;
}

ReportControlDef reportLine(ReportRect at, int color, std::string equate) {
  ReportControlDef c;
  c.kind = ReportKind::Line;
  c.at = at;
  c.color = color;
  c.equate = std::move(equate);
  return c;
}

}  // namespace rt
