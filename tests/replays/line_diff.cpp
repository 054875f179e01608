#include "tests/replays/line_diff.h"

#include <algorithm>
#include <cstdio>

namespace {

enum class Op { Same, Removed, Added };

struct Edit {
  Op op;
  int a;  // line in expected (0-based; for Added, the position before which it lands)
  int b;  // line in actual
};

// The edit script of a longest common subsequence; traces are a few hundred lines, so the
// quadratic table is small.
std::vector<Edit> editScript(const std::vector<std::string>& x, const std::vector<std::string>& y) {
  const int n = static_cast<int>(x.size());
  const int m = static_cast<int>(y.size());
  std::vector<int> lcs(static_cast<std::size_t>((n + 1) * (m + 1)), 0);
  auto at = [&](int i, int j) -> int& { return lcs[static_cast<std::size_t>(i * (m + 1) + j)]; };
  for (int i = n - 1; i >= 0; --i) {
    for (int j = m - 1; j >= 0; --j) {
      at(i, j) = x[i] == y[j] ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
    }
  }
  std::vector<Edit> edits;
  int i = 0, j = 0;
  while (i < n || j < m) {
    if (i < n && j < m && x[i] == y[j]) {
      edits.push_back({Op::Same, i++, j++});
    } else if (j < m && (i == n || at(i, j + 1) >= at(i + 1, j))) {
      edits.push_back({Op::Added, i, j++});
    } else {
      edits.push_back({Op::Removed, i++, j});
    }
  }
  return edits;
}

}  // namespace

std::string lineDiff(const std::vector<std::string>& expected,
                     const std::vector<std::string>& actual, int context, int max_lines) {
  const std::vector<Edit> edits = editScript(expected, actual);
  const int count = static_cast<int>(edits.size());
  std::string out;
  int written = 0;
  int k = 0;
  while (k < count) {
    if (edits[k].op == Op::Same) {
      ++k;
      continue;
    }
    // A hunk: from `context` lines before this change to `context` lines after the last
    // change that lies within 2 × context of the previous one.
    const int begin = std::max(0, k - context);
    int end = k;
    while (end < count) {
      int same = 0;
      while (end + same < count && edits[end + same].op == Op::Same) ++same;
      if (end + same >= count || same > 2 * context) {
        end = std::min(count, end + std::min(same, context));
        break;
      }
      end += same;
      while (end < count && edits[end].op != Op::Same) ++end;
    }
    char header[64];
    std::snprintf(header, sizeof header, "@@ -%d +%d @@\n", edits[begin].a + 1, edits[begin].b + 1);
    out += header;
    for (int e = begin; e < end; ++e) {
      if (written++ >= max_lines) return out + "... (diff cut)\n";
      const Edit& edit = edits[e];
      if (edit.op == Op::Same) out += " " + expected[edit.a] + "\n";
      if (edit.op == Op::Removed) out += "-" + expected[edit.a] + "\n";
      if (edit.op == Op::Added) out += "+" + actual[edit.b] + "\n";
    }
    k = end;
  }
  return out;
}
