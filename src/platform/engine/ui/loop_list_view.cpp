#include "platform/engine/ui/loop_list_view.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/ui/rect_transform.h"

namespace hotshell::engine {

void LoopListView::InitListView(int item_count, ItemBuilder builder) {
  builder_ = std::move(builder);
  SetListItemCount(item_count);
}

void LoopListView::SetListItemCount(int count) {
  item_count_ = std::max(0, count);
  SizeContent();
  RefreshVisible();
}

void LoopListView::SizeContent() {
  RectTransform* c = content();
  if (!c) return;
  const float length = item_count_ * item_size_ + std::max(0, item_count_ - 1) * spacing_;
  Vector2 size = c->size();
  if (isVerticalList()) {
    size.y = length;
  } else {
    size.x = length;
  }
  c->SetSize(size);
}

SceneObject* LoopListView::Alive(const SceneObjectRef& ref) {
  const auto object = ref.lock();
  return object && !object->isDestroyed() ? object.get() : nullptr;
}

SceneObject* LoopListView::ShownItem(int index) const {
  auto it = shown_.find(index);
  return it == shown_.end() ? nullptr : Alive(it->second);
}

std::vector<int> LoopListView::ShownIndices() const {
  std::vector<int> out;
  for (const auto& [i, ref] : shown_) {
    if (Alive(ref)) out.push_back(i);
  }
  return out;
}

SceneObject* LoopListView::TakePooledItem() {
  while (!pool_.empty()) {
    SceneObject* o = Alive(pool_.back());
    pool_.pop_back();
    if (!o) continue;
    o->SetActive(true);
    return o;
  }
  return nullptr;
}

void LoopListView::RefreshVisible() {
  RectTransform* c = content();
  RectTransform* view = viewport();
  if (!c || !view || !builder_) return;
  const Rect cr = c->worldRect();
  const Rect vr = view->worldRect();
  const float step = item_size_ + spacing_;
  // Distance scrolled from the content's leading edge to the viewport's leading edge.
  const float scrolled = isVerticalList() ? cr.yMax() - vr.yMax() : vr.xMin() - cr.xMin();
  const float extent = isVerticalList() ? vr.height : vr.width;
  int first = static_cast<int>(std::floor(scrolled / step));
  int last = static_cast<int>(std::floor((scrolled + extent) / step));
  first = std::max(first, 0);
  last = std::min(last, item_count_ - 1);

  for (auto it = shown_.begin(); it != shown_.end();) {
    SceneObject* o = Alive(it->second);
    if (!o || it->first < first || it->first > last) {
      if (o) {
        o->SetActive(false);
        pool_.push_back(it->second);
      }
      it = shown_.erase(it);
    } else {
      ++it;
    }
  }
  for (int i = first; i <= last; ++i) {
    SceneObject* item = ShownItem(i);
    if (!item) {
      try {
        item = builder_(*this, i);
      } catch (...) {
        Engine::ReportFailure("LoopListView item builder", std::current_exception());
        item = nullptr;
      }
      if (!item) continue;
      if (item->parent() != c->gameObject()) item->SetParent(c->gameObject());
      shown_[i] = engine().RefOf(item);
    }
    auto* rt = item->GetComponent<RectTransform>();
    if (!rt) rt = item->AddComponent<RectTransform>();
    if (isVerticalList()) {
      rt->SetAnchorMin({0, 1});
      rt->SetAnchorMax({1, 1});
      rt->SetPivot({0.5f, 1});
      rt->SetSizeDelta({0, item_size_});
      rt->SetAnchoredPosition({0, -i * step});
    } else {
      rt->SetAnchorMin({0, 0});
      rt->SetAnchorMax({0, 1});
      rt->SetPivot({0, 0.5f});
      rt->SetSizeDelta({item_size_, 0});
      rt->SetAnchoredPosition({i * step, 0});
    }
  }
}

void LoopListView::LateUpdate() {
  ScrollRect::LateUpdate();
  RefreshVisible();
}

}  // namespace hotshell::engine
