#include "forces/closing_listing.h"

#include "results/fixed_outputs.h"
#include "text/format.h"

namespace quorlan {

void closing_listing(out_file& console) {
  std::string& text = console.text();
  text += "\n";
  for (std::string_view name : fixed_output_names) print(text, " %s \n", {name});
}

}  // namespace quorlan
