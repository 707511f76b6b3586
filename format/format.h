// Writing the tool's reports: numbers as the text tables print them
// (format/number_text.h), JSON values (format/json_writer.h) and the frame,
// escaping and charts of the HTML pages (format/html_page.h); the width of
// UTF-8 text and the column printer come from util/text_columns.h. Every
// view writes with these.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "format/html_page.h"
#include "format/json_writer.h"
#include "format/number_text.h"
#include "util/text_columns.h"
