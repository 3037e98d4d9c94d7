// Call bindings of DownLoadManager, FileUtils and PathUtils (managed/ShellApi/DownLoad.cs).
// Main thread. Script callbacks given to HttpDownLoad run on the main thread from the HTTP
// client's poll; an exception they throw is logged with LogUtils::LogException and goes no
// further, so one failing script callback cannot stop the frame loop or other downloads.
#pragma once

namespace hotshell {

void BindDownLoadManager();
void BindFileUtils();
void BindPathUtils();

}  // namespace hotshell
