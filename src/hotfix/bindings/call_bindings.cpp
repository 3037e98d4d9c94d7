#include "hotfix/bindings/call_bindings.h"

#include "hotfix/bindings/asset_map_bindings.h"
#include "hotfix/bindings/base_behaviour_bindings.h"
#include "hotfix/bindings/dispatcher_bindings.h"
#include "hotfix/bindings/download_bindings.h"
#include "hotfix/bindings/hot_fix_abs_class_bindings.h"
#include "hotfix/bindings/http_message_bindings.h"
#include "hotfix/bindings/http_request_bindings.h"
#include "hotfix/bindings/main_thread_bindings.h"
#include "hotfix/bindings/scene_bindings.h"
#include "hotfix/bindings/sprite_bindings.h"
#include "hotfix/bindings/native_interface_bindings.h"
#include "hotfix/bindings/net_bindings.h"
#include "hotfix/bindings/protobuf_bindings.h"
#include "hotfix/bindings/registry_bindings.h"
#include "hotfix/bindings/timer_bindings.h"
#include "hotfix/bindings/ui_bindings.h"
#include "hotfix/bindings/util_bindings.h"
#include "hotfix/log_clr_redirection.h"

namespace hotshell {

void RegisterGeneratedCallBindings() {
  // One line per shell class; each class's table lives with its bindings.
  BindHotFixAbsClass();
  BindBaseBehaviour();
  BindLogUtils();
  BindMethodManager();
  BindDownLoadManager();
  BindHttpRequest();
  BindFileUtils();
  BindPathUtils();
  BindSocketClient();
  BindTcpMessages();
  BindProtobufSerilizer();
  BindRegistry();
  BindTimerManager();
  BindTimeLine();
  BindNetWorkManager();
  BindRAssetMap();
  BindRAssetMapLoader();
  BindNativeInterface();
  BindUI();
  BindStringUtils();
  BindTools();
  BindClientVersion();
  BindGlobal();
  BindJsonFormatter();
  BindClientMessageDisPatcher();
  BindMainThreadDispatcher();
  BindScene();
  BindSprites();
}

}  // namespace hotshell
