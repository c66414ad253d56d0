# Predicted against actual bits of the top layer over a sweep of ratios, drawn by run.sh:
#   gnuplot -c plot.gp DATA OUTPUT.svg TITLE
# DATA: one line per ratio: ratio, predicted and actual bits of layers 0..L, predicted and actual
# bits a layer-L decoder needs, all in per cent of the anchor. Names come in as data (ARG1..3).
set terminal svg size 800,500 dynamic enhanced font "sans,12"
set output ARG2
set title ARG3 noenhanced
set xlabel "tolerated ratio of every enhancement layer"
set ylabel "bits, % of the anchor (every picture predicting from below)"
set key below
set grid
plot 100 * x with lines dt 3 lc rgb "#7f7f7f" title "budget: ratio x anchor", \
     ARG1 using 1:2 with linespoints pt 7 lc rgb "#1f77b4" title "layers 0..L, predicted", \
     ARG1 using 1:3 with linespoints pt 5 dt 2 lc rgb "#1f77b4" title "layers 0..L, actual", \
     ARG1 using 1:4 with linespoints pt 9 lc rgb "#d62728" title "a layer-L decoder needs, predicted", \
     ARG1 using 1:5 with linespoints pt 11 dt 2 lc rgb "#d62728" title "a layer-L decoder needs, actual"
