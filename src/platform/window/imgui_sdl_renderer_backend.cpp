// Dear ImGui's SDL_Renderer backend, compiled from the copy that Debian's libimgui-dev ships
// among its examples (the packaged library carries the SDL platform backend but not this one).
#include "/usr/share/doc/libimgui-dev/examples/backends/imgui_impl_sdlrenderer.cpp"
