#include "reports/thread_building.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <unordered_map>

#include "reports/message_order.h"

namespace fenrik {
namespace {

// Reports step*100/(steps-1) before each of `steps` steps, only when it
// changes and only when there is more than one step.
class Percent {
 public:
  Percent(size_t steps, const ProgressFn& progress) : steps_(steps), progress_(progress) {}
  void Before(size_t step) {
    if (steps_ < 2 || !progress_) return;
    const int percent = static_cast<int>(static_cast<uint64_t>(step) * 100 / (steps_ - 1));
    if (percent == last_) return;
    last_ = percent;
    progress_(percent);
  }

 private:
  size_t steps_;
  const ProgressFn& progress_;
  int last_ = -1;
};

// The thread list while comments are placed: a treap ordered by position in
// the list. Every subtree keeps the smallest TreeLevel in it (with the
// CommentTo of an entry that has it) and the smallest TreeLevel among the
// entries whose CommentTo differs from that one. That answers "the smallest
// level among the entries that do not answer message c" for any c, so the
// first entry after a given one that is no deeper than level L and does not
// answer c is found in logarithmic time, as is the position of an entry.
class ThreadTreap {
 public:
  explicit ThreadTreap(size_t capacity) { nodes_.reserve(capacity); }

  // Appends a record at the end; returns its node.
  int Append(MessageRecord* record) {
    const int node = NewNode(record);
    root_ = Merge(root_, node);
    nodes_[root_].parent = kNil;
    return node;
  }

  // Inserts `record` after the entry `anchor` at the place the stop rule
  // gives: before the first later entry E with E.TreeLevel <= level and
  // E.CommentTo != comment_to, or at the end when there is none.
  int InsertAfterSubtree(int anchor, int level, int32_t comment_to, MessageRecord* record) {
    const int node = NewNode(record);
    auto [left, right] = Split(root_, Position(anchor) + 1);
    const int found = FirstMatch(right, level, comment_to);
    if (found < 0) {
      root_ = Merge(Merge(left, right), node);
    } else {
      auto [before, after] = Split(right, found);
      root_ = Merge(Merge(left, before), Merge(node, after));
    }
    nodes_[root_].parent = kNil;
    return node;
  }

  int Level(int node) const { return nodes_[node].level; }

  // The records in list order.
  void CopyOut(std::vector<MessageRecord*>& out) const {
    out.clear();
    out.reserve(nodes_.size());
    std::vector<int> stack;
    int x = root_;
    while (x != kNil || !stack.empty()) {
      while (x != kNil) {
        stack.push_back(x);
        x = nodes_[x].left;
      }
      x = stack.back();
      stack.pop_back();
      out.push_back(nodes_[x].record);
      x = nodes_[x].right;
    }
  }

 private:
  static constexpr int kNil = -1;
  static constexpr int kNone = INT_MAX;  // no level at all

  struct Summary {
    int min_level = kNone;      // smallest level in the subtree
    int32_t min_comment_to = 0; // CommentTo of an entry with that level
    int other_level = kNone;    // smallest level among entries with another CommentTo
    // Smallest level among the entries whose CommentTo is not `comment_to`.
    int Excluding(int32_t comment_to) const {
      return min_comment_to != comment_to ? min_level : other_level;
    }
  };

  struct Node {
    int left = kNil, right = kNil, parent = kNil;
    uint32_t priority = 0;
    int size = 1;
    int level = 0;
    int32_t comment_to = 0;
    Summary summary;
    MessageRecord* record = nullptr;
  };

  static Summary Combine(const Summary& a, const Summary& b) {
    Summary s;
    if (a.min_level <= b.min_level) {
      s.min_level = a.min_level;
      s.min_comment_to = a.min_comment_to;
    } else {
      s.min_level = b.min_level;
      s.min_comment_to = b.min_comment_to;
    }
    s.other_level = std::min(a.Excluding(s.min_comment_to), b.Excluding(s.min_comment_to));
    return s;
  }

  int NewNode(MessageRecord* record) {
    Node n;
    // xorshift32: the shape of the treap never shows in the result.
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    n.priority = seed_;
    n.level = record->TreeLevel;
    n.comment_to = record->CommentTo;
    n.record = record;
    nodes_.push_back(n);
    const int node = static_cast<int>(nodes_.size() - 1);
    Pull(node);
    return node;
  }

  int Size(int x) const { return x == kNil ? 0 : nodes_[x].size; }
  Summary SummaryOf(int x) const { return x == kNil ? Summary{} : nodes_[x].summary; }

  void Pull(int x) {
    Node& n = nodes_[x];
    n.size = 1 + Size(n.left) + Size(n.right);
    Summary self;
    self.min_level = n.level;
    self.min_comment_to = n.comment_to;
    n.summary = Combine(Combine(SummaryOf(n.left), self), SummaryOf(n.right));
    if (n.left != kNil) nodes_[n.left].parent = x;
    if (n.right != kNil) nodes_[n.right].parent = x;
  }

  int Merge(int a, int b) {
    if (a == kNil) return b;
    if (b == kNil) return a;
    if (nodes_[a].priority > nodes_[b].priority) {
      nodes_[a].right = Merge(nodes_[a].right, b);
      Pull(a);
      return a;
    }
    nodes_[b].left = Merge(a, nodes_[b].left);
    Pull(b);
    return b;
  }

  // The first `count` entries of `t`, and the rest.
  std::pair<int, int> Split(int t, int count) {
    if (t == kNil) return {kNil, kNil};
    const int left_size = Size(nodes_[t].left);
    if (count <= left_size) {
      auto [a, b] = Split(nodes_[t].left, count);
      nodes_[t].left = b;
      Pull(t);
      if (a != kNil) nodes_[a].parent = kNil;
      return {a, t};
    }
    auto [a, b] = Split(nodes_[t].right, count - left_size - 1);
    nodes_[t].right = a;
    Pull(t);
    if (b != kNil) nodes_[b].parent = kNil;
    return {t, b};
  }

  int Position(int x) const {
    int position = Size(nodes_[x].left);
    for (int parent = nodes_[x].parent; parent != kNil; x = parent, parent = nodes_[x].parent)
      if (nodes_[parent].right == x) position += Size(nodes_[parent].left) + 1;
    return position;
  }

  // Position within `t` of its first entry with level <= `level` and a
  // CommentTo other than `comment_to`; -1 when there is none.
  int FirstMatch(int t, int level, int32_t comment_to) const {
    if (t == kNil || nodes_[t].summary.Excluding(comment_to) > level) return -1;
    int offset = 0;
    while (true) {
      const Node& n = nodes_[t];
      if (n.left != kNil && nodes_[n.left].summary.Excluding(comment_to) <= level) {
        t = n.left;
        continue;
      }
      if (n.level <= level && n.comment_to != comment_to) return offset + Size(n.left);
      offset += Size(n.left) + 1;
      t = n.right;
    }
  }

  std::vector<Node> nodes_;
  int root_ = kNil;
  uint32_t seed_ = 2463534242u;
};

}  // namespace

void RemoveDuplicateNumbers(std::vector<MessageRecord*>& sorted) {
  if (sorted.size() < 2) return;
  // Walking down from the end, a record is kept when its number differs
  // from that of the record kept last; the kept ones are gathered at the top.
  size_t write = sorted.size() - 1;
  int32_t kept = sorted[write]->Number;
  for (size_t read = sorted.size() - 1; read-- > 0;) {
    if (sorted[read]->Number == kept) continue;
    kept = sorted[read]->Number;
    sorted[--write] = sorted[read];
  }
  sorted.erase(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(write));
}

void SplitThreadRoots(std::vector<MessageRecord*>& messages, ThreadList& threads, const ProgressFn& progress) {
  const size_t n = messages.size();
  Percent percent(n, progress);
  std::vector<bool> is_root(n, false);
  for (size_t p = n; p-- > 0;) {
    percent.Before(n - 1 - p);
    MessageRecord* record = messages[p];
    bool root = record->CommentTo == 0 || p == 0;
    if (!root) {
      // The walk down from p-1 meets the nearest record numbered CommentTo
      // unless a record more than 998 numbers below this one comes first;
      // numbers rise, so the lowest record passed on the way is the one
      // just above the match.
      const int32_t wanted = record->CommentTo;
      auto end = messages.begin() + static_cast<std::ptrdiff_t>(p);
      auto after = std::upper_bound(messages.begin(), end, wanted,
                                    [](int32_t number, const MessageRecord* r) { return number < r->Number; });
      if (after == messages.begin() || (*(after - 1))->Number != wanted) {
        root = true;
      } else if (after != end &&
                 int64_t{record->Number} - int64_t{(*after)->Number} > 998) {
        root = true;
      }
    }
    if (root) {
      record->TreeLevel = 0;
      threads.push_back(record);
      is_root[p] = true;
    }
  }
  size_t write = 0;
  for (size_t read = 0; read < n; ++read)
    if (!is_root[read]) messages[write++] = messages[read];
  messages.resize(write);
  SortByNumber(threads);
}

void PlaceComments(std::vector<MessageRecord*>& messages, ThreadList& threads, const ProgressFn& progress) {
  const size_t n = messages.size();
  Percent percent(n, progress);
  ThreadTreap treap(threads.size() + n);
  // The entry of every number; numbers are unique, so the first entry with
  // a number is the only one.
  std::unordered_map<int32_t, int> node_of;
  node_of.reserve(threads.size() + n);
  for (MessageRecord* root : threads) node_of.emplace(root->Number, treap.Append(root));
  for (size_t t = 0; t < n; ++t) {
    percent.Before(t);
    MessageRecord* record = messages[t];
    auto parent = node_of.find(record->CommentTo);
    int node;
    if (parent == node_of.end()) {
      // Not reached when the roots were split off by SplitThreadRoots, which
      // leaves only comments whose parent stands below them.
      record->TreeLevel = 0;
      node = treap.Append(record);
    } else {
      const int level = treap.Level(parent->second);
      record->TreeLevel = static_cast<uint8_t>(level + 1);
      node = treap.InsertAfterSubtree(parent->second, level, record->CommentTo, record);
    }
    node_of.emplace(record->Number, node);
    messages[t] = nullptr;
  }
  messages.clear();
  treap.CopyOut(threads);
}

}  // namespace fenrik
