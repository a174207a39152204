/*
 * Opens SDL2_mixer at run time with dlopen and fills one process-wide table of function pointers
 * by name. Load resolves every required symbol and hands out the table only when all of them are
 * found; only SDL_TLSCleanup may be absent. LoadMixerLibrary caches the outcome, null included, so
 * a missing library is tried just once.
 */
#include "qt/media/mixer_library.h"

#include <dlfcn.h>

namespace tessora {

namespace {

template <typename F>
bool Resolve(void* library, const char* name, F& function) {
  // dlsym returns void*, which is cast to the pointer type of the table's field; a name that is
  // not found leaves the field null.
  function = reinterpret_cast<F>(dlsym(library, name));
  return function != nullptr;
}

const MixerLibrary* Load() {
  // Searched in the library's own dependencies too: SDL comes with SDL2_mixer.
  void* library = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!library) return nullptr;
  // Static so the returned pointer outlives the call. It is filled even when resolution fails, but
  // then it is never handed out.
  static MixerLibrary m;
  // && stops at the first missing name, so later fields are left unset.
  const bool all = Resolve(library, "SDL_SetHint", m.SetHint) &&
                   Resolve(library, "SDL_InitSubSystem", m.InitSubSystem) &&
                   Resolve(library, "SDL_QuitSubSystem", m.QuitSubSystem) &&
                   Resolve(library, "SDL_RWFromConstMem", m.RWFromConstMem) &&
                   Resolve(library, "Mix_Init", m.Init) && Resolve(library, "Mix_Quit", m.Quit) &&
                   Resolve(library, "Mix_SetSoundFonts", m.SetSoundFonts) &&
                   Resolve(library, "Mix_OpenAudio", m.OpenAudio) &&
                   Resolve(library, "Mix_CloseAudio", m.CloseAudio) &&
                   Resolve(library, "Mix_AllocateChannels", m.AllocateChannels) &&
                   Resolve(library, "Mix_HookMusicFinished", m.HookMusicFinished) &&
                   Resolve(library, "Mix_ChannelFinished", m.ChannelFinished) &&
                   Resolve(library, "Mix_LoadWAV", m.LoadWAV) &&
                   Resolve(library, "Mix_LoadWAV_RW", m.LoadWAV_RW) &&
                   Resolve(library, "Mix_FreeChunk", m.FreeChunk) &&
                   Resolve(library, "Mix_PlayChannel", m.PlayChannel) &&
                   Resolve(library, "Mix_HaltChannel", m.HaltChannel) &&
                   Resolve(library, "Mix_Playing", m.Playing) &&
                   Resolve(library, "Mix_LoadMUS", m.LoadMUS) &&
                   Resolve(library, "Mix_FreeMusic", m.FreeMusic) &&
                   Resolve(library, "Mix_PlayMusic", m.PlayMusic) &&
                   Resolve(library, "Mix_HaltMusic", m.HaltMusic) &&
                   Resolve(library, "Mix_PlayingMusic", m.PlayingMusic);
  // Kept outside the check: if the symbol is absent, TLSCleanup stays null, and callers test for
  // that before use.
  Resolve(library, "SDL_TLSCleanup", m.TLSCleanup);
  // An older SDL2_mixer without one of them: silent, as without a device.
  return all ? &m : nullptr;
}

}  // namespace

const MixerLibrary* LoadMixerLibrary() {
  // A function-local static: loaded by the first caller, on whichever thread, exactly once.
  static const MixerLibrary* const library = Load();
  return library;
}

}  // namespace tessora
