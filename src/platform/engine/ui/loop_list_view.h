// LoopListView: a recycling list in a scroll view. Only the items whose slots overlap the
// viewport exist as objects under the content; an item scrolled out is deactivated and kept in
// a pool, and the item builder is asked for the newly visible indices (it may take a pooled
// object with TakePooledItem). Items are laid out along the scroll axis at fixed steps of
// itemSize + spacing from the content's top (vertical) or left (horizontal) edge.
//
// As a ScrollRect it takes begin-drag, drag and end-drag, so an enclosing or nested view can
// hand it gestures.
//
// Owned by its SceneObject. Thread: main thread. Failures: an item builder that throws is
// reported on the engine console and that slot stays empty until the next refresh. An item
// destroyed by other code leaves its slot (rebuilt at the next refresh) or the pool.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "platform/engine/scene_object.h"
#include "platform/engine/ui/scroll_rect.h"

namespace hotshell::engine {

class LoopListView : public ScrollRect {
 public:
  using ItemBuilder = std::function<SceneObject*(LoopListView& view, int index)>;

  std::string TypeName() const override { return "LoopListView"; }

  // Sets the builder and the item count, sizes the content and shows the first items.
  void InitListView(int item_count, ItemBuilder builder);
  void SetListItemCount(int count);
  int itemCount() const { return item_count_; }
  float itemSize() const { return item_size_; }
  void SetItemSize(float size) { if (size > 0) item_size_ = size; }
  float spacing() const { return spacing_; }
  void SetSpacing(float s) { if (s >= 0) spacing_ = s; }

  // The object shown for `index`, or null when it is not visible.
  SceneObject* ShownItem(int index) const;
  // Indices shown now, ascending.
  std::vector<int> ShownIndices() const;
  // A recycled item object (reactivated), or null when the pool is empty.
  SceneObject* TakePooledItem();

  // Re-lays out the visible items (runs after every LateUpdate).
  void RefreshVisible();
  void LateUpdate() override;

 private:
  bool isVerticalList() const { return vertical(); }
  void SizeContent();

  // Items belong to the scene: code may destroy one at any time, so they are held weakly.
  static SceneObject* Alive(const SceneObjectRef& ref);

  int item_count_ = 0;
  float item_size_ = 100;
  float spacing_ = 0;
  ItemBuilder builder_;
  std::map<int, SceneObjectRef> shown_;
  std::vector<SceneObjectRef> pool_;
};

}  // namespace hotshell::engine
