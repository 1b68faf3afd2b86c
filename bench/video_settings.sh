# Sourced by the video benchmarks: the encoders' settings of host/recorder/video_codec.cpp as the
# ffmpeg program's options, and the colours of host/recorder/video_colour.h; keep them alike. The
# recorder drives x264 and libvpx through their own interfaces with these settings, and besides
# tells them which blocks stayed the same, which the ffmpeg program cannot.
colour=(-vf scale=out_color_matrix=bt709:out_range=tv -pix_fmt yuv420p -color_range tv -colorspace bt709
        -color_primaries bt709 -color_trc bt709)
mp4=(-c:v libx264 -preset ultrafast -qp 6 -bf 0 -g 250
     -x264-params psy=0:chroma-qp-offset=-6:cabac=1:8x8dct=1:partitions=all -movflags +faststart)
webm=(-c:v libvpx-vp9 -deadline realtime -cpu-used 6 -crf 1 -b:v 0 -g 128 -lag-in-frames 0 -aq-mode 0
      -row-mt 1 -tile-columns 0 -sharpness 7 -tune-content screen)
mkv=(-c:v libx264rgb -preset ultrafast -qp 0 -bf 0 -g 80 -x264-params cabac=1:partitions=all)
# The pixels each format's encoder takes (libavcodec's libx264rgb takes RGB only packed; x264 turns
# it into the planes of G, B and R the recorder hands it).
pixels_mp4=("${colour[@]}")
pixels_webm=("${colour[@]}")
pixels_mkv=(-pix_fmt bgr0)
