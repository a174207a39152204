// SDL2_mixer, loaded when the first sound or music is due instead of with the program: the
// library and what it brings (SDL, FluidSynth, the Ogg, FLAC, MP3 and tracker decoders ...)
// cost a start more than anything the first paint needs.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

namespace tessora {

// The functions of SDL and SDL2_mixer that the sound engine calls.
struct MixerLibrary {
  decltype(&::SDL_SetHint) SetHint;
  decltype(&::SDL_InitSubSystem) InitSubSystem;
  decltype(&::SDL_QuitSubSystem) QuitSubSystem;
  decltype(&::SDL_RWFromConstMem) RWFromConstMem;
  decltype(&::Mix_Init) Init;
  decltype(&::Mix_Quit) Quit;
  decltype(&::Mix_SetSoundFonts) SetSoundFonts;
  decltype(&::Mix_OpenAudio) OpenAudio;
  decltype(&::Mix_CloseAudio) CloseAudio;
  decltype(&::Mix_AllocateChannels) AllocateChannels;
  decltype(&::Mix_HookMusicFinished) HookMusicFinished;
  decltype(&::Mix_ChannelFinished) ChannelFinished;
  decltype(&::Mix_LoadWAV) LoadWAV;
  decltype(&::Mix_LoadWAV_RW) LoadWAV_RW;
  decltype(&::Mix_FreeChunk) FreeChunk;
  decltype(&::Mix_PlayChannel) PlayChannel;
  decltype(&::Mix_HaltChannel) HaltChannel;
  decltype(&::Mix_Playing) Playing;
  decltype(&::Mix_LoadMUS) LoadMUS;
  decltype(&::Mix_FreeMusic) FreeMusic;
  decltype(&::Mix_PlayMusic) PlayMusic;
  decltype(&::Mix_HaltMusic) HaltMusic;
  decltype(&::Mix_PlayingMusic) PlayingMusic;
  // Frees what SDL keeps for the calling thread (its error message); a thread SDL did not make
  // must call it before it ends. Null in an SDL without it.
  decltype(&::SDL_TLSCleanup) TLSCleanup;
};

// Loads SDL2_mixer once per process (it stays loaded: SDL's threads may outlive an engine) and
// returns its functions, or nullptr when it or one of them is missing (the game then plays
// silent). Safe to call from any thread.
const MixerLibrary* LoadMixerLibrary();

}  // namespace tessora
