#include "logmodel/thread_building.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <unordered_map>

#include "logmodel/large_allocator.h"
#include "logmodel/message_order.h"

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

namespace {

// Record positions by number over a list sorted by Number, when the numbers
// span a range small enough for a plain array (they nearly always do: forum
// numbers have five digits); otherwise empty and the callers search instead.
class NumberIndex {
 public:
  static constexpr uint32_t kNone = UINT32_MAX;

  // Room for the numbers low..high when that range is at most a few times
  // `count` (plus a margin for small lists).
  bool Span(int64_t low, int64_t high, size_t count) {
    if (high < low || high - low >= int64_t{4} * static_cast<int64_t>(count) + 100000) return false;
    low_ = low;
    ReserveInHugePages(slots_, static_cast<size_t>(high - low + 1));
    slots_.assign(static_cast<size_t>(high - low + 1), kNone);
    return true;
  }
  uint32_t& operator[](int32_t number) { return slots_[static_cast<size_t>(number - low_)]; }
  // The slot of `number`, or nullptr when it lies outside the range.
  uint32_t* Find(int32_t number) {
    const int64_t at = int64_t{number} - low_;
    return at < 0 || at >= static_cast<int64_t>(slots_.size()) ? nullptr : &slots_[static_cast<size_t>(at)];
  }

 private:
  int64_t low_ = 0;
  std::vector<uint32_t, LargeAllocator<uint32_t>> slots_;
};

}  // namespace

void SplitThreadRoots(std::vector<MessageRecord*>& messages, ThreadList& threads, const ProgressFn& progress) {
  const size_t n = messages.size();
  Percent percent(n, progress);
  std::vector<char> is_root(n, 0);
  // The last position of every number, for the common case of a small range.
  NumberIndex last_at;
  const bool indexed = n > 0 && n < NumberIndex::kNone &&
                       last_at.Span(messages.front()->Number, messages.back()->Number, n);
  if (indexed)
    for (size_t p = 0; p < n; ++p) last_at[messages[p]->Number] = static_cast<uint32_t>(p);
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
      size_t match = 0;  // one past the matching position, 0 for none
      const uint32_t* slot = indexed ? last_at.Find(wanted) : nullptr;
      if (indexed && (slot == nullptr || *slot == NumberIndex::kNone)) {
        match = 0;
      } else if (slot != nullptr && *slot < p) {
        match = size_t{*slot} + 1;
      } else {
        auto end = messages.begin() + static_cast<std::ptrdiff_t>(p);
        auto after = std::upper_bound(messages.begin(), end, wanted,
                                      [](int32_t number, const MessageRecord* r) { return number < r->Number; });
        if (after != messages.begin() && (*(after - 1))->Number == wanted)
          match = static_cast<size_t>(after - messages.begin());
      }
      if (match == 0) {
        root = true;
      } else if (match != p && int64_t{record->Number} - int64_t{messages[match]->Number} > 998) {
        root = true;
      }
    }
    if (root) {
      record->TreeLevel = 0;
      threads.push_back(record);
      is_root[p] = 1;
    }
  }
  size_t write = 0;
  for (size_t read = 0; read < n; ++read)
    if (!is_root[read]) messages[write++] = messages[read];
  messages.resize(write);
  SortByNumber(threads);
}

namespace {

// The usual way to place the comments, in linear time, for the lists the
// reports make: thread starts at level 0, numbers unique, every comment's
// parent present, no level reaching 256. The list is kept as a forest in
// which an entry's parent is the nearest earlier entry of a lower level,
// so that the list is that forest in preorder. Under the stop rule a
// comment then always becomes a leaf of that forest:
// - the walk after its parent P (level L) first passes P's subtree; the
//   entry after it has a level <= L, and unless it is a thread start that
//   answers P too, the comment becomes P's last child;
// - a thread start T that answers P is passed; for L = 0 so is its whole
//   subtree, and the walk goes on to the next thread start; for L >= 1 it
//   stops at T's first child of level <= L, and the comment goes in among
//   T's children just before it; when T has none, on to the next thread start.
//   When the walk leaves the last such T, the comment becomes T's last child.
// Returns false, having changed nothing but TreeLevels, when a list does not
// qualify or the walks grow long; the treap then does the work.
class ThreadForest {
 public:
  bool Build(const std::vector<MessageRecord*>& comments, const ThreadList& roots) {
    const size_t root_count = roots.size();
    const size_t total = root_count + comments.size();
    if (root_count == 0 || total >= static_cast<size_t>(INT32_MAX)) return false;
    int64_t low = INT64_MAX, high = INT64_MIN;
    for (const MessageRecord* r : roots) {
      if (r->TreeLevel != 0) return false;
      low = std::min<int64_t>(low, r->Number);
      high = std::max<int64_t>(high, r->Number);
    }
    for (const MessageRecord* r : comments) {
      low = std::min<int64_t>(low, r->Number);
      high = std::max<int64_t>(high, r->Number);
    }
    if (!node_of_.Span(low, high, total)) return false;

    ReserveInHugePages(nodes_, total);
    for (size_t k = 0; k < root_count; ++k) {
      uint32_t& slot = node_of_[roots[k]->Number];
      if (slot != NumberIndex::kNone) return false;
      slot = static_cast<uint32_t>(k);
      Node root;
      root.record = roots[k];
      nodes_.push_back(root);
    }
    // For every thread start, the first one at or after it that answers
    // another message: a run of thread starts answering P is passed at once.
    run_end_.resize(root_count);
    run_end_[root_count - 1] = static_cast<int32_t>(root_count);
    for (size_t k = root_count - 1; k-- > 0;)
      run_end_[k] = roots[k]->CommentTo == roots[k + 1]->CommentTo ? run_end_[k + 1] : static_cast<int32_t>(k + 1);

    // Bounds the work of the walks; past it the treap takes over.
    int64_t budget = 256 * static_cast<int64_t>(total) + 100000;
    for (MessageRecord* record : comments) {
      uint32_t* parent_slot = node_of_.Find(record->CommentTo);
      if (parent_slot == nullptr || *parent_slot == NumberIndex::kNone) return false;
      const int32_t parent = static_cast<int32_t>(*parent_slot);
      const int level = nodes_[static_cast<size_t>(parent)].level;
      if (level >= 255) return false;
      const int32_t node = static_cast<int32_t>(nodes_.size());
      uint32_t& own_slot = node_of_[record->Number];
      if (own_slot != NumberIndex::kNone) return false;
      own_slot = static_cast<uint32_t>(node);
      Node fresh;
      fresh.level = static_cast<uint8_t>(level + 1);
      fresh.record = record;
      nodes_.push_back(fresh);
      record->TreeLevel = static_cast<uint8_t>(level + 1);

      // The entry after P's subtree: a later sibling of P or of one of its
      // ancestors, or the next thread start.
      int32_t x = parent;
      int32_t after = kNil;
      while (x >= static_cast<int32_t>(root_count)) {
        if (--budget < 0) return false;
        const Node& n = nodes_[static_cast<size_t>(x)];
        if (n.next != kNil) {
          after = n.next;
          break;
        }
        x = n.parent;
      }
      if (after == kNil && x < static_cast<int32_t>(root_count) && x + 1 < static_cast<int32_t>(root_count))
        after = x + 1;
      if (after == kNil || after >= static_cast<int32_t>(root_count) ||
          roots[static_cast<size_t>(after)]->CommentTo != record->CommentTo) {
        AppendChild(parent, node);
        continue;
      }
      // `after` is a thread start answering P.
      int32_t start = after;
      bool placed = false;
      while (true) {
        if (level == 0) {
          // Every child is deeper than 0: the whole run is passed.
          const int32_t last = run_end_[static_cast<size_t>(start)] - 1;
          AppendChild(last, node);
          placed = true;
          break;
        }
        int32_t previous = kNil;
        for (int32_t child = nodes_[static_cast<size_t>(start)].first; child != kNil;
             child = nodes_[static_cast<size_t>(child)].next) {
          if (--budget < 0) return false;
          if (nodes_[static_cast<size_t>(child)].level <= level) {
            InsertChildBefore(start, previous, child, node);
            placed = true;
            break;
          }
          previous = child;
        }
        if (placed) break;
        if (start + 1 < static_cast<int32_t>(root_count) &&
            roots[static_cast<size_t>(start + 1)]->CommentTo == record->CommentTo) {
          if (--budget < 0) return false;
          ++start;
          continue;
        }
        AppendChild(start, node);
        break;
      }
    }
    return true;
  }

  // The entries in list order, the forest in preorder, into `out` (whose
  // room is reused).
  void CopyOut(std::vector<MessageRecord*>& out, size_t root_count) const {
    out.clear();
    out.reserve(nodes_.size());
    for (size_t k = 0; k < root_count; ++k) {
      out.push_back(nodes_[k].record);
      int32_t x = nodes_[k].first;
      while (x != kNil) {
        const Node& n = nodes_[static_cast<size_t>(x)];
        out.push_back(n.record);
        if (n.first != kNil) {
          x = n.first;
          continue;
        }
        // Up to the nearest entry with a later sibling, within this thread.
        while (x != kNil && nodes_[static_cast<size_t>(x)].next == kNil) x = nodes_[static_cast<size_t>(x)].parent;
        if (x == static_cast<int32_t>(k) || x == kNil) break;
        x = nodes_[static_cast<size_t>(x)].next;
      }
    }
  }

 private:
  static constexpr int32_t kNil = -1;

  struct Node {
    int32_t parent = kNil, first = kNil, last = kNil, next = kNil;
    uint8_t level = 0;
    MessageRecord* record = nullptr;
  };

  void AppendChild(int32_t parent, int32_t node) {
    Node& p = nodes_[static_cast<size_t>(parent)];
    Node& c = nodes_[static_cast<size_t>(node)];
    c.parent = parent;
    if (p.last == kNil)
      p.first = node;
    else
      nodes_[static_cast<size_t>(p.last)].next = node;
    p.last = node;
  }

  // Makes `node` a child of `parent` just before its child `before`, which
  // follows `previous` (kNil when `before` is the first child).
  void InsertChildBefore(int32_t parent, int32_t previous, int32_t before, int32_t node) {
    Node& c = nodes_[static_cast<size_t>(node)];
    c.parent = parent;
    c.next = before;
    if (previous == kNil)
      nodes_[static_cast<size_t>(parent)].first = node;
    else
      nodes_[static_cast<size_t>(previous)].next = node;
  }

  NumberIndex node_of_;
  std::vector<Node, LargeAllocator<Node>> nodes_;
  std::vector<int32_t> run_end_;
};

}  // namespace

void PlaceComments(std::vector<MessageRecord*>& messages, ThreadList& threads, const ProgressFn& progress) {
  const size_t n = messages.size();
  Percent percent(n, progress);
  {
    ThreadForest forest;
    if (forest.Build(messages, threads)) {
      // The same percentages the placing one by one reports.
      for (size_t t = 0; t < n; ++t) percent.Before(t);
      // The comments' list had room for every record before the thread
      // starts left it: the result goes there.
      forest.CopyOut(messages, threads.size());
      threads.swap(messages);
      messages.clear();
      return;
    }
  }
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
