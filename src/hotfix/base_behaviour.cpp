#include "hotfix/base_behaviour.h"

#include <utility>
#include <vector>

#include "platform/engine/scene_object.h"

namespace hotshell {

HotFixAbsClass* BaseBehaviour::HotFixClass() {
  if (!hotFixClass) CreateScriptClass();
  return hotFixClass.get();
}

void BaseBehaviour::CreateScriptClass() {
  if (!gameObjectList || gameObjectList->hotFixedClassName.empty() || hotFixClass) return;
  hotFixClass = CreateHotFixAbsClass(gameObjectList->hotFixedClassName);
  if (!hotFixClass) return;

  HotFixedObject::HotFixedData own;
  own.objname = gameObject()->name();
  own.o = gameObject();
  own.compoent = this;
  std::vector<HotFixedObject::HotFixedData> datas;
  datas.push_back(std::move(own));
  if (gameObjectList->datas) {
    datas.insert(datas.end(), gameObjectList->datas->begin(), gameObjectList->datas->end());
  }
  gameObjectList->datas = std::move(datas);

  hotFixClass->Instantiate(gameObjectList);
  hotFixClass->Awake();
}

void BaseBehaviour::Start() {
  if (hotFixClass) hotFixClass->Start();
}

void BaseBehaviour::Update() {
  if (hotFixClass) hotFixClass->Update();
}

void BaseBehaviour::LateUpdate() {
  if (hotFixClass) hotFixClass->LateUpdate();
}

void BaseBehaviour::FixedUpdate() {
  if (hotFixClass) hotFixClass->FixedUpdate();
}

void BaseBehaviour::OnDestroy() {
  if (hotFixClass) hotFixClass->OnDestory();
}

}  // namespace hotshell
