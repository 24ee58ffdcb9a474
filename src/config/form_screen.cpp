/*
 * Lets a form edit copies of the caller's strings, then writes the copies back through the
 * pointers, which must stay valid throughout.
 */
#include "config/form_screen.h"

#include <algorithm>
#include <array>

namespace dorv {

void editSettings(InputWidgets& widgets, const FormPlace& place, std::span<const TextSetting> settings,
                  std::size_t helpWidth) {
  // Settings beyond the form's capacity are neither shown nor written back.
  const std::size_t count = std::min<std::size_t>(settings.size(), formFieldCapacity);
  for (std::size_t k = 0; k < count; ++k) helpWidth = std::max(helpWidth, settings[k].help.size());

  std::array<FormField, formFieldCapacity> fields;
  // The loop covers every help slot, not just those in use, so no line survives from an earlier
  // form.
  for (std::size_t k = 0; k < widgets.formHelp.size(); ++k) {
    widgets.formHelp[k].clear();
    if (k >= count) continue;
    fields[k] = FormField{*settings[k].text, settings[k].limit, settings[k].allowed};
    if (!settings[k].help.empty()) {
      widgets.formHelp[k] = std::string(settings[k].help);
      widgets.formHelp[k].resize(helpWidth, ' ');
    }
  }
  widgets.EditForm(static_cast<int>(count), place.helpX, place.helpY, place.fieldX, place.fieldY, place.rowStep,
                   place.width, std::span(fields).first(count));
  for (std::size_t k = 0; k < count; ++k) *settings[k].text = fields[k].text;
}

}  // namespace dorv
