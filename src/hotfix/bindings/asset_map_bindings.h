// Call bindings of RAssetMap and RAssetMapLoader (managed/ShellApi/AssetMap.cs). Main thread.
#pragma once

namespace hotshell {

void BindRAssetMap();
void BindRAssetMapLoader();

}  // namespace hotshell
