/* Plays a music file through SDL2_mixer as a game would (looping for ever), prints the loop
 * the mixer reports and stops once FRAMES frames have been mixed. Run it with
 * SDL_AUDIODRIVER=disk and SDL_DISKAUDIOFILE=PATH to get what it played as raw samples.
 *
 *   sdl_loop_render FILE RATE CHANNELS s16|s32 FRAMES
 *
 * Prints "loop START END" in frames (or "loop none") as the mixer reports it. The device may
 * play some silence before the music's first frame: FRAMES counts it. Exit status 0 when it
 * played. */
#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static SDL_atomic_t mixed_bytes;

/* Runs on the audio thread after each buffer is mixed. */
static void count_mixed(void *unused, Uint8 *stream, int len) {
    (void)unused;
    (void)stream;
    SDL_AtomicAdd(&mixed_bytes, len);
}

static long to_frames(double seconds, int rate) { return seconds < 0 ? -1 : lround(seconds * rate); }

int main(int argc, char **argv) {
    if (argc != 6) {
        fprintf(stderr, "usage: %s FILE RATE CHANNELS s16|s32 FRAMES\n", argv[0]);
        return 2;
    }
    const int rate = atoi(argv[2]);
    const int channels = atoi(argv[3]);
    const int wide = strcmp(argv[4], "s32") == 0;
    const long frames = atol(argv[5]);
    const int frame_bytes = channels * (wide ? 4 : 2);
    const int chunk = 1024;

    if (SDL_Init(SDL_INIT_AUDIO) != 0) {
        fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    Mix_Init(MIX_INIT_FLAC | MIX_INIT_OGG);
    /* No changes allowed: the device takes the file's rate, so nothing is resampled. */
    if (Mix_OpenAudioDevice(rate, wide ? AUDIO_S32LSB : AUDIO_S16LSB, channels, chunk, NULL, 0) != 0) {
        fprintf(stderr, "Mix_OpenAudioDevice: %s\n", Mix_GetError());
        return 1;
    }
    Mix_Music *music = Mix_LoadMUS(argv[1]);
    if (!music) {
        fprintf(stderr, "Mix_LoadMUS: %s\n", Mix_GetError());
        return 1;
    }
    const long start = to_frames(Mix_GetMusicLoopStartTime(music), rate);
    const long end = to_frames(Mix_GetMusicLoopEndTime(music), rate);
    if (start < 0 || end < 0) printf("loop none\n");
    else printf("loop %ld %ld\n", start, end);
    fflush(stdout);

    Mix_SetPostMix(count_mixed, NULL);
    if (Mix_PlayMusic(music, -1) != 0) {
        fprintf(stderr, "Mix_PlayMusic: %s\n", Mix_GetError());
        return 1;
    }
    /* The disk driver writes each buffer after it is mixed: one more buffer makes sure the
     * file holds every frame asked for. */
    while (SDL_AtomicGet(&mixed_bytes) < (frames + chunk) * frame_bytes) SDL_Delay(5);
    Mix_HaltMusic();
    Mix_FreeMusic(music);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_Quit();
    return 0;
}
