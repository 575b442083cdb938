<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>AboutPage</name>
    <message>
        <source>About</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Graphics driver</source>
        <translation>Grafiktreiber</translation>
    </message>
    <message>
        <source>Advanced options are shown</source>
        <translation>Erweiterte Optionen werden angezeigt</translation>
    </message>
    <message>
        <source>Show advanced options</source>
        <translation>Erweiterte Optionen anzeigen</translation>
    </message>
</context>
<context>
    <name>AboutWindow_vmx</name>
    <message>
        <source>About Velmora Viewer</source>
        <translation>Über Velmora Viewer</translation>
    </message>
    <message>
        <source>Velmora Viewer version</source>
        <translation>Velmora Viewer Version</translation>
    </message>
    <message>
        <source>Automatically check for update</source>
        <translation>Automatisch nach Updates suchen</translation>
    </message>
    <message>
        <source>Check for update</source>
        <translation>Nach Updates suchen</translation>
    </message>
    <message>
        <source>Software is up-to-date</source>
        <translation>Die Software ist aktuell</translation>
    </message>
    <message>
        <source>Copyright (c) 2026 Velmora. All rights reserved.</source>
        <translation>Copyright (c) 2026 Velmora. Alle Rechte vorbehalten.</translation>
    </message>
    <message>
        <source>Credits</source>
        <translation>Danksagungen</translation>
    </message>
</context>
<context>
    <name>CmdNavigationAction</name>
    <message>
        <source>ahead</source>
        <translation>vor</translation>
    </message>
    <message>
        <source>back</source>
        <translation>zurück</translation>
    </message>
    <message>
        <source>left</source>
        <translation>links</translation>
    </message>
    <message>
        <source>right</source>
        <translation>rechts</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Bewegen</translation>
    </message>
    <message>
        <source>Yaw clockwise</source>
        <translation>Gieren im Uhrzeigersinn</translation>
    </message>
    <message>
        <source>Yaw counter-clockwise</source>
        <translation>Gieren gegen den Uhrzeigersinn</translation>
    </message>
    <message>
        <source>Pitch counter-clockwise</source>
        <translation>Nicken gegen den Uhrzeigersinn</translation>
    </message>
    <message>
        <source>Pitch clockwise</source>
        <translation>Nicken im Uhrzeigersinn</translation>
    </message>
    <message>
        <source>Roll counter-clockwise</source>
        <translation>Rollen gegen den Uhrzeigersinn</translation>
    </message>
    <message>
        <source>Roll clockwise</source>
        <translation>Rollen im Uhrzeigersinn</translation>
    </message>
    <message>
        <source>Movement speed %1</source>
        <translation>Bewegungsgeschwindigkeit %1</translation>
    </message>
    <message>
        <source>Thrust %1</source>
        <translation>Schub %1</translation>
    </message>
</context>
<context>
    <name>CmdShapeProperties</name>
    <message>
        <source>Color</source>
        <translation>Farbe</translation>
    </message>
    <message>
        <source>Color (surface)</source>
        <translation>Farbe (Fläche)</translation>
    </message>
    <message>
        <source>Color (curve)</source>
        <translation>Farbe (Kurve)</translation>
    </message>
    <message>
        <source>Centroid</source>
        <translation>Schwerpunkt</translation>
    </message>
    <message>
        <source>Area</source>
        <translation>Fläche</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Volumen</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>Inertia</source>
        <translation>Trägheit</translation>
    </message>
    <message>
        <source>Vertex</source>
        <translation>Punkt</translation>
    </message>
    <message>
        <source>Edge</source>
        <translation>Kante</translation>
    </message>
    <message>
        <source>Wire</source>
        <translation>Kantenzug</translation>
    </message>
    <message>
        <source>Face</source>
        <translation>Fläche</translation>
    </message>
    <message>
        <source>Shell</source>
        <translation>Hülle</translation>
    </message>
    <message>
        <source>Solid</source>
        <translation>Volumenkörper</translation>
    </message>
    <message>
        <source>Compsolid</source>
        <translation>Verbundkörper</translation>
    </message>
    <message>
        <source>Compound</source>
        <translation>Verbund</translation>
    </message>
    <message>
        <source>Shape</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Max. tolerance</source>
        <translation>Max. Toleranz</translation>
    </message>
    <message>
        <source>Min. tolerance</source>
        <translation>Min. Toleranz</translation>
    </message>
    <message>
        <source>Nodes</source>
        <translation>Knoten</translation>
    </message>
    <message>
        <source>Triangles</source>
        <translation>Dreiecke</translation>
    </message>
    <message>
        <source>Quads</source>
        <translation>Vierecke</translation>
    </message>
    <message>
        <source>Tetrahedrons</source>
        <translation>Tetraeder</translation>
    </message>
    <message>
        <source>Prisms</source>
        <translation>Prismen</translation>
    </message>
    <message>
        <source>Pyramids</source>
        <translation>Pyramiden</translation>
    </message>
    <message>
        <source>Hexahedrons</source>
        <translation>Hexaeder</translation>
    </message>
    <message>
        <source>Max. deflection</source>
        <translation>Max. Abweichung</translation>
    </message>
    <message>
        <source>BndBox Min</source>
        <translation>Hüllquader Min.</translation>
    </message>
    <message>
        <source>BndBox Max</source>
        <translation>Hüllquader Max.</translation>
    </message>
    <message>
        <source>BndBox Delta</source>
        <translation>Hüllquader Delta</translation>
    </message>
    <message>
        <source>Subcolor</source>
        <translation>Teilfarbe</translation>
    </message>
    <message>
        <source>Ref.</source>
        <translation>Ref.</translation>
    </message>
    <message>
        <source>Ins. </source>
        <translation>Inst. </translation>
    </message>
    <message>
        <source>Texture</source>
        <translation>Textur</translation>
    </message>
</context>
<context>
    <name>ColorDialog</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>ColorName</name>
    <message>
        <source>BLACK</source>
        <translation>SCHWARZ</translation>
    </message>
    <message>
        <source>MATRABLUE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MATRAGRAY</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ALICEBLUE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ANTIQUEWHITE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ANTIQUEWHITE1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ANTIQUEWHITE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ANTIQUEWHITE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ANTIQUEWHITE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AQUAMARINE1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AQUAMARINE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AQUAMARINE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AZURE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AZURE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AZURE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AZURE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BEIGE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BISQUE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BISQUE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BISQUE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BISQUE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BLANCHEDALMOND</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BLUE1</source>
        <translation>BLAU1</translation>
    </message>
    <message>
        <source>BLUE2</source>
        <translation type="unfinished">BLAU2</translation>
    </message>
    <message>
        <source>BLUE3</source>
        <translation type="unfinished">BLAU3</translation>
    </message>
    <message>
        <source>BLUE4</source>
        <translation type="unfinished">BLAU4</translation>
    </message>
    <message>
        <source>BLUEVIOLET</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BROWN</source>
        <translation>BRAUN</translation>
    </message>
    <message>
        <source>BROWN1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BROWN2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BROWN3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BROWN4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BURLYWOOD</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BURLYWOOD1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BURLYWOOD2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BURLYWOOD3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BURLYWOOD4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CADETBLUE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CADETBLUE1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CADETBLUE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CADETBLUE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CADETBLUE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CHARTREUSE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CHARTREUSE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CHARTREUSE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CHARTREUSE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CHOCOLATE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CHOCOLATE1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CHOCOLATE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CHOCOLATE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CHOCOLATE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CORAL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CORAL1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CORAL2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CORAL3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CORAL4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CORNFLOWERBLUE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CORNSILK1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CORNSILK2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CORNSILK3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CORNSILK4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CYAN1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CYAN2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CYAN3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CYAN4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKGOLDENROD</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKGOLDENROD1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKGOLDENROD2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKGOLDENROD3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKGOLDENROD4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKGREEN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKKHAKI</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKOLIVEGREEN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKOLIVEGREEN1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKOLIVEGREEN2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKOLIVEGREEN3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKOLIVEGREEN4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKORANGE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKORANGE1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKORANGE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKORANGE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKORANGE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKORCHID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKORCHID1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKORCHID2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKORCHID3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKORCHID4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKSALMON</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKSEAGREEN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKSEAGREEN1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKSEAGREEN2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKSEAGREEN3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKSEAGREEN4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKSLATEBLUE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKSLATEGRAY1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKSLATEGRAY2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKSLATEGRAY3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKSLATEGRAY4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKSLATEGRAY</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKTURQUOISE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKVIOLET</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DEEPPINK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DEEPPINK2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DEEPPINK3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DEEPPINK4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DEEPSKYBLUE1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DEEPSKYBLUE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DEEPSKYBLUE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DEEPSKYBLUE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DODGERBLUE1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DODGERBLUE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DODGERBLUE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DODGERBLUE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FIREBRICK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FIREBRICK1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FIREBRICK2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FIREBRICK3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FIREBRICK4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FLORALWHITE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FORESTGREEN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GAINSBORO</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GHOSTWHITE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GOLD</source>
        <translation>GOLD</translation>
    </message>
    <message>
        <source>GOLD2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GOLD3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GOLD4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GOLDENROD</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GOLDENROD1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GOLDENROD2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GOLDENROD3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GOLDENROD4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY</source>
        <translation>GRAU</translation>
    </message>
    <message>
        <source>GRAY0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY6</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY7</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY8</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY9</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY10</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY11</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY12</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY13</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY14</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY15</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY16</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY17</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY18</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY19</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY20</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY21</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY22</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY23</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY24</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY25</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY26</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY27</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY28</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY29</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY30</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY31</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY32</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY33</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY34</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY35</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY36</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY37</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY38</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY39</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY40</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY41</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY42</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY43</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY44</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY45</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY46</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY47</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY48</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY49</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY50</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY51</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY52</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY53</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY54</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY55</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY56</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY57</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY58</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY59</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY60</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY61</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY62</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY63</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY64</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY65</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY66</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY67</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY68</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY69</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY70</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY71</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY72</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY73</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY74</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY75</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY76</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY77</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY78</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY79</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY80</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY81</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY82</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY83</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY85</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY86</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY87</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY88</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY89</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY90</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY91</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY92</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY93</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY94</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY95</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY97</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY98</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY99</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GREEN</source>
        <translation>GRÜN</translation>
    </message>
    <message>
        <source>GREEN2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GREEN3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GREEN4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GREENYELLOW</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HONEYDEW</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HONEYDEW2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HONEYDEW3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HONEYDEW4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HOTPINK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HOTPINK1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HOTPINK2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HOTPINK3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HOTPINK4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>INDIANRED</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>INDIANRED1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>INDIANRED2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>INDIANRED3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>INDIANRED4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IVORY</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IVORY2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IVORY3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IVORY4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KHAKI</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KHAKI1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KHAKI2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KHAKI3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KHAKI4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LAVENDER</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LAVENDERBLUSH1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LAVENDERBLUSH2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LAVENDERBLUSH3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LAVENDERBLUSH4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LAWNGREEN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LEMONCHIFFON1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LEMONCHIFFON2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LEMONCHIFFON3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LEMONCHIFFON4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTBLUE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTBLUE1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTBLUE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTBLUE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTBLUE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTCORAL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTCYAN1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTCYAN2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTCYAN3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTCYAN4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTGOLDENROD</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTGOLDENROD1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTGOLDENROD2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTGOLDENROD3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTGOLDENROD4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTGOLDENRODYELLOW</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTGRAY</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTPINK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTPINK1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTPINK2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTPINK3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTPINK4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTSALMON1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTSALMON2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTSALMON3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTSALMON4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTSEAGREEN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTSKYBLUE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTSKYBLUE1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTSKYBLUE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTSKYBLUE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTSKYBLUE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTSLATEBLUE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTSLATEGRAY</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTSTEELBLUE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTSTEELBLUE1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTSTEELBLUE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTSTEELBLUE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTSTEELBLUE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTYELLOW</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTYELLOW2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTYELLOW3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTYELLOW4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIMEGREEN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LINEN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MAGENTA1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MAGENTA2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MAGENTA3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MAGENTA4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MAROON</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MAROON1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MAROON2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MAROON3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MAROON4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MEDIUMAQUAMARINE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MEDIUMORCHID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MEDIUMORCHID1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MEDIUMORCHID2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MEDIUMORCHID3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MEDIUMORCHID4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MEDIUMPURPLE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MEDIUMPURPLE1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MEDIUMPURPLE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MEDIUMPURPLE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MEDIUMPURPLE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MEDIUMSEAGREEN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MEDIUMSLATEBLUE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MEDIUMSPRINGGREEN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MEDIUMTURQUOISE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MEDIUMVIOLETRED</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MIDNIGHTBLUE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MINTCREAM</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MISTYROSE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MISTYROSE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MISTYROSE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MISTYROSE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MOCCASIN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NAVAJOWHITE1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NAVAJOWHITE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NAVAJOWHITE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NAVAJOWHITE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NAVYBLUE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OLDLACE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OLIVEDRAB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OLIVEDRAB1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OLIVEDRAB2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OLIVEDRAB3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OLIVEDRAB4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ORANGE</source>
        <translation>ORANGE</translation>
    </message>
    <message>
        <source>ORANGE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ORANGE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ORANGE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ORANGERED</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ORANGERED2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ORANGERED3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ORANGERED4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ORCHID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ORCHID1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ORCHID2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ORCHID3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ORCHID4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PALEGOLDENROD</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PALEGREEN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PALEGREEN1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PALEGREEN2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PALEGREEN3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PALEGREEN4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PALETURQUOISE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PALETURQUOISE1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PALETURQUOISE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PALETURQUOISE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PALETURQUOISE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PALEVIOLETRED</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PALEVIOLETRED1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PALEVIOLETRED2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PALEVIOLETRED3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PALEVIOLETRED4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PAPAYAWHIP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PEACHPUFF</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PEACHPUFF2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PEACHPUFF3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PEACHPUFF4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PERU</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PINK</source>
        <translation>ROSA</translation>
    </message>
    <message>
        <source>PINK1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PINK2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PINK3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PINK4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PLUM</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PLUM1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PLUM2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PLUM3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PLUM4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>POWDERBLUE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PURPLE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PURPLE1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PURPLE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PURPLE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PURPLE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RED</source>
        <translation>ROT</translation>
    </message>
    <message>
        <source>RED2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RED3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RED4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ROSYBROWN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ROSYBROWN1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ROSYBROWN2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ROSYBROWN3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ROSYBROWN4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ROYALBLUE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ROYALBLUE1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ROYALBLUE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ROYALBLUE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ROYALBLUE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SADDLEBROWN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SALMON</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SALMON1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SALMON2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SALMON3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SALMON4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SANDYBROWN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SEAGREEN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SEAGREEN1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SEAGREEN2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SEAGREEN3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SEAGREEN4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SEASHELL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SEASHELL2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SEASHELL3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SEASHELL4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BEET</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TEAL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SIENNA</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SIENNA1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SIENNA2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SIENNA3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SIENNA4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SKYBLUE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SKYBLUE1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SKYBLUE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SKYBLUE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SKYBLUE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SLATEBLUE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SLATEBLUE1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SLATEBLUE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SLATEBLUE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SLATEBLUE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SLATEGRAY1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SLATEGRAY2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SLATEGRAY3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SLATEGRAY4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SLATEGRAY</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SNOW</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SNOW2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SNOW3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SNOW4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SPRINGGREEN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SPRINGGREEN2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SPRINGGREEN3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SPRINGGREEN4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>STEELBLUE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>STEELBLUE1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>STEELBLUE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>STEELBLUE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>STEELBLUE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TAN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TAN1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TAN2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TAN3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TAN4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>THISTLE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>THISTLE1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>THISTLE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>THISTLE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>THISTLE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TOMATO</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TOMATO2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TOMATO3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TOMATO4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TURQUOISE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TURQUOISE1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TURQUOISE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TURQUOISE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TURQUOISE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VIOLET</source>
        <translation>VIOLETT</translation>
    </message>
    <message>
        <source>VIOLETRED</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VIOLETRED1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VIOLETRED2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VIOLETRED3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VIOLETRED4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WHEAT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WHEAT1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WHEAT2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WHEAT3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WHEAT4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WHITESMOKE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>YELLOW</source>
        <translation>GELB</translation>
    </message>
    <message>
        <source>YELLOW2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>YELLOW3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>YELLOW4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>YELLOWGREEN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WHITE</source>
        <translation>WEISS</translation>
    </message>
</context>
<context>
    <name>ContextMenu</name>
    <message>
        <source>Show</source>
        <translation>Anzeigen</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Ausblenden</translation>
    </message>
    <message>
        <source>Show All</source>
        <translation>Alle anzeigen</translation>
    </message>
    <message>
        <source>Show Only</source>
        <translation>Nur dies anzeigen</translation>
    </message>
</context>
<context>
    <name>Corvisto</name>
    <message>
        <source>This file has been already opened!</source>
        <translation>Diese Datei ist bereits geöffnet!</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Volumen</translation>
    </message>
    <message>
        <source>Surface area</source>
        <translation>Oberfläche</translation>
    </message>
    <message>
        <source>Density</source>
        <translation>Dichte</translation>
    </message>
    <message>
        <source>Mass</source>
        <translation>Masse</translation>
    </message>
    <message>
        <source>Centre of gravity</source>
        <translation>Schwerpunkt</translation>
    </message>
    <message>
        <source>Inertia tensor</source>
        <translation>Trägheitstensor</translation>
    </message>
    <message>
        <source>Rotation matrix</source>
        <translation>Rotationsmatrix</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>Advanced options have been revealed</source>
        <translation>Erweiterte Optionen wurden freigeschaltet</translation>
    </message>
    <message>
        <source>Use at your own risk!</source>
        <translation>Verwendung auf eigene Gefahr!</translation>
    </message>
    <message>
        <source>All supported formats</source>
        <translation>Alle unterstützten Formate</translation>
    </message>
</context>
<context>
    <name>CustomToolBar</name>
    <message>
        <source>Style</source>
        <translation>Stil</translation>
    </message>
    <message>
        <source>Orientation</source>
        <translation>Ausrichtung</translation>
    </message>
    <message>
        <source>Section</source>
        <translation>Schnitt</translation>
    </message>
    <message>
        <source>Explode</source>
        <translation>Explosion</translation>
    </message>
    <message>
        <source>Materials</source>
        <translation>Materialien</translation>
    </message>
    <message>
        <source>Measure</source>
        <translation>Messen</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>Menü</translation>
    </message>
    <message>
        <source>Mass Props.</source>
        <translation>Masseeig.</translation>
    </message>
</context>
<context>
    <name>CustomToolBar_vmx</name>
    <message>
        <source>Menu</source>
        <translation>Menü</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>Stil</translation>
    </message>
    <message>
        <source>Orientation</source>
        <translation>Ausrichtung</translation>
    </message>
    <message>
        <source>Section</source>
        <translation>Schnitt</translation>
    </message>
    <message>
        <source>Explode</source>
        <translation>Explosion</translation>
    </message>
    <message>
        <source>Materials</source>
        <translation>Materialien</translation>
    </message>
    <message>
        <source>Mass Props.</source>
        <translation>Masseeig.</translation>
    </message>
</context>
<context>
    <name>FileAssociation</name>
    <message>
        <source>File association</source>
        <translation>Dateizuordnung</translation>
    </message>
    <message>
        <source>Velmora Viewer is not currently your default application for displaying 3D models. Do you want to associate file types?</source>
        <translation>Velmora Viewer ist derzeit nicht Ihre Standardanwendung zum Anzeigen von 3D-Modellen. Möchten Sie die Dateitypen zuordnen?</translation>
    </message>
</context>
<context>
    <name>FileFormatModel</name>
    <message>
        <source>CAD models formats</source>
        <translation>CAD-Modellformate</translation>
    </message>
    <message>
        <source>Mesh models formats</source>
        <translation>Netzmodellformate</translation>
    </message>
    <message>
        <source>CAD/mesh models formats</source>
        <translation>CAD-/Netzmodellformate</translation>
    </message>
    <message>
        <source>Point Cloud data formats</source>
        <translation>Punktwolkenformate</translation>
    </message>
    <message>
        <source>Auxillury formats: text, images, etc</source>
        <translation>Hilfsformate: Text, Bilder usw.</translation>
    </message>
    <message>
        <source>OpenCascade Boundary Representation</source>
        <translation>OpenCascade-Randdarstellung (BRep)</translation>
    </message>
    <message>
        <source>STandard for Exchange of Product model data</source>
        <translation>STEP – Standard für den Austausch von Produktmodelldaten</translation>
    </message>
    <message>
        <source>Initial Graphics Exchange Specification</source>
        <translation>IGES – Initial Graphics Exchange Specification</translation>
    </message>
    <message>
        <source>JT</source>
        <translation>JT</translation>
    </message>
    <message>
        <source>Polygon File Format</source>
        <translation>Polygon-Dateiformat</translation>
    </message>
    <message>
        <source>STereo Lithography Format</source>
        <translation>Stereolithografie-Format</translation>
    </message>
    <message>
        <source>Wavefront Object</source>
        <translation>Wavefront-Objekt</translation>
    </message>
    <message>
        <source>GL Transmission Format</source>
        <translation>GL Transmission Format</translation>
    </message>
    <message>
        <source>GL Transmission Format (Binary)</source>
        <translation>GL Transmission Format (binär)</translation>
    </message>
    <message>
        <source>Portable Network Graphics</source>
        <translation>Portable Network Graphics</translation>
    </message>
</context>
<context>
    <name>FileInformationPage</name>
    <message>
        <source>File information</source>
        <translation>Dateiinformationen</translation>
    </message>
    <message>
        <source>none</source>
        <translation>keine</translation>
    </message>
</context>
<context>
    <name>FilePropertiesModel</name>
    <message>
        <source>File path</source>
        <translation>Dateipfad</translation>
    </message>
    <message>
        <source>Author</source>
        <translation>Autor</translation>
    </message>
    <message>
        <source>Originating system</source>
        <translation>Ursprungssystem</translation>
    </message>
    <message>
        <source>Organization</source>
        <translation>Organisation</translation>
    </message>
    <message>
        <source>Pre-processor</source>
        <translation>Präprozessor</translation>
    </message>
    <message>
        <source>Comments</source>
        <translation>Kommentare</translation>
    </message>
    <message>
        <source>Overall nodes number</source>
        <translation>Gesamtzahl der Knoten</translation>
    </message>
    <message>
        <source>Overall elements number</source>
        <translation>Gesamtzahl der Elemente</translation>
    </message>
    <message>
        <source>Nb. LODs</source>
        <translation>Anz. Detailstufen</translation>
    </message>
</context>
<context>
    <name>HelpPage</name>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Left button: rotate</source>
        <translation>Linke Taste: drehen</translation>
    </message>
    <message>
        <source>Middle button: pan</source>
        <translation>Mittlere Taste: verschieben</translation>
    </message>
    <message>
        <source>Wheel: zoom</source>
        <translation>Mausrad: zoomen</translation>
    </message>
    <message>
        <source>Right button: context menu</source>
        <translation>Rechte Taste: Kontextmenü</translation>
    </message>
    <message>
        <source>Double click: fit the picked part</source>
        <translation>Doppelklick: gewähltes Teil einpassen</translation>
    </message>
</context>
<context>
    <name>LangController</name>
    <message>
        <source>Translation error</source>
        <translation>Übersetzungsfehler</translation>
    </message>
    <message>
        <source>Can&apos;t load translation file %1</source>
        <translation>Übersetzungsdatei %1 kann nicht geladen werden</translation>
    </message>
</context>
<context>
    <name>LegalPage</name>
    <message>
        <source>Legal</source>
        <translation>Rechtliches</translation>
    </message>
    <message>
        <source>uses these libraries:</source>
        <translation>verwendet diese Bibliotheken:</translation>
    </message>
    <message>
        <source>Licence</source>
        <translation>Lizenz</translation>
    </message>
</context>
<context>
    <name>MassPropertiesTool</name>
    <message>
        <source>N/A</source>
        <translation>k. A.</translation>
    </message>
</context>
<context>
    <name>MaterialsToolPanel_vmx</name>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Plastic</source>
        <translation>Kunststoff</translation>
    </message>
    <message>
        <source>Shiny Plastic</source>
        <translation>Glänzender Kunststoff</translation>
    </message>
    <message>
        <source>Satin</source>
        <translation>Satin</translation>
    </message>
    <message>
        <source>Metalized</source>
        <translation>Metallisiert</translation>
    </message>
    <message>
        <source>Brass</source>
        <translation>Messing</translation>
    </message>
    <message>
        <source>Bronze</source>
        <translation>Bronze</translation>
    </message>
    <message>
        <source>Copper</source>
        <translation>Kupfer</translation>
    </message>
    <message>
        <source>Gold</source>
        <translation>Gold</translation>
    </message>
    <message>
        <source>Pewter</source>
        <translation>Zinn</translation>
    </message>
    <message>
        <source>Silver</source>
        <translation>Silber</translation>
    </message>
    <message>
        <source>Steel</source>
        <translation>Stahl</translation>
    </message>
    <message>
        <source>Chrome</source>
        <translation>Chrom</translation>
    </message>
    <message>
        <source>Aluminum</source>
        <translation>Aluminium</translation>
    </message>
    <message>
        <source>Stone</source>
        <translation>Stein</translation>
    </message>
    <message>
        <source>Obsidian</source>
        <translation>Obsidian</translation>
    </message>
    <message>
        <source>Charcoal</source>
        <translation>Holzkohle</translation>
    </message>
    <message>
        <source>Neon</source>
        <translation>Neon</translation>
    </message>
    <message>
        <source>Jade</source>
        <translation>Jade</translation>
    </message>
    <message>
        <source>Water</source>
        <translation>Wasser</translation>
    </message>
    <message>
        <source>Glass</source>
        <translation>Glas</translation>
    </message>
    <message>
        <source>Diamond</source>
        <translation>Diamant</translation>
    </message>
</context>
<context>
    <name>MeasureController</name>
    <message>
        <source>N/A</source>
        <translation>k. A.</translation>
    </message>
</context>
<context>
    <name>MeasurePanel</name>
    <message>
        <source>Distance</source>
        <translation>Abstand</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Länge</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Winkel</translation>
    </message>
    <message>
        <source>Radius</source>
        <translation>Radius</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Pick the shapes to measure</source>
        <translation>Zu messende Formen wählen</translation>
    </message>
    <message>
        <source>Not measuring</source>
        <translation>Keine Messung</translation>
    </message>
</context>
<context>
    <name>MinorAssemblyBar</name>
    <message>
        <source>Parent</source>
        <translation>Übergeordnet</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
</context>
<context>
    <name>MinorOverflowBar</name>
    <message>
        <source>Show/hide message window</source>
        <translation>Meldungsfenster ein-/ausblenden</translation>
    </message>
    <message>
        <source>Enable/disable perspective mode</source>
        <translation>Perspektivmodus ein-/ausschalten</translation>
    </message>
    <message>
        <source>Fit all</source>
        <translation>Alles einpassen</translation>
    </message>
    <message>
        <source>Show All</source>
        <translation>Alle anzeigen</translation>
    </message>
    <message>
        <source>Window polygon selection</source>
        <translation>Polygonauswahl</translation>
    </message>
    <message>
        <source>Rubber-band selection</source>
        <translation>Rechteckauswahl</translation>
    </message>
    <message>
        <source>Orbit rotation by single touch</source>
        <translation>Drehen mit einem Finger</translation>
    </message>
    <message>
        <source>Pan by single touch</source>
        <translation>Verschieben mit einem Finger</translation>
    </message>
    <message>
        <source>Zoom by single touch</source>
        <translation>Zoomen mit einem Finger</translation>
    </message>
</context>
<context>
    <name>OptionListModelGeneral</name>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>Viewer background</source>
        <translation>Hintergrund der Ansicht</translation>
    </message>
    <message>
        <source>Gray</source>
        <translation>Grau</translation>
    </message>
    <message>
        <source>Gradient</source>
        <translation>Verlauf</translation>
    </message>
    <message>
        <source>Write log file</source>
        <translation>Protokolldatei schreiben</translation>
    </message>
    <message>
        <source>Show trihedron</source>
        <translation>Achsenkreuz anzeigen</translation>
    </message>
    <message>
        <source>Interaction</source>
        <translation>Interaktion</translation>
    </message>
    <message>
        <source>Auto-sync with assembly tree</source>
        <translation>Automatisch mit Baugruppenbaum abgleichen</translation>
    </message>
    <message>
        <source>Enable z-rotation</source>
        <translation>Drehung um z erlauben</translation>
    </message>
    <message>
        <source>Accelerate rotation (Orbit view), %</source>
        <translation>Drehung beschleunigen (Orbit-Ansicht), %</translation>
    </message>
    <message>
        <source>Mouse input sensitivity (First Person), %</source>
        <translation>Mausempfindlichkeit (Ich-Perspektive), %</translation>
    </message>
    <message>
        <source>Use RAW mouse input</source>
        <translation>RAW-Mauseingabe verwenden</translation>
    </message>
    <message>
        <source>Rotate around point</source>
        <translation>Drehen um Punkt</translation>
    </message>
    <message>
        <source>Active</source>
        <translation>Aktiv</translation>
    </message>
    <message>
        <source>Picked</source>
        <translation>Gewählt</translation>
    </message>
    <message>
        <source>Picked center</source>
        <translation>Gewählte Mitte</translation>
    </message>
    <message>
        <source>Camera at</source>
        <translation>Kamera bei</translation>
    </message>
    <message>
        <source>Scene center</source>
        <translation>Szenenmitte</translation>
    </message>
    <message>
        <source>Dynamic selection highlight</source>
        <translation>Dynamische Auswahlhervorhebung</translation>
    </message>
    <message>
        <source>Pop-up highlighting of detected parts</source>
        <translation>Erkannte Teile hervorheben (Pop-up)</translation>
    </message>
    <message>
        <source>[Advanced] Show diagnostic info within dynamic highlighting</source>
        <translation>[Advanced] Diagnoseinformationen bei dynamischer Hervorhebung anzeigen</translation>
    </message>
    <message>
        <source>Wireframe</source>
        <translation>Drahtmodell</translation>
    </message>
    <message>
        <source>As display mode</source>
        <translation>Wie Anzeigemodus</translation>
    </message>
    <message>
        <source>Highlighting of detected parts</source>
        <translation>Hervorhebung erkannter Teile</translation>
    </message>
    <message>
        <source>Highlighting of selected parts</source>
        <translation>Hervorhebung gewählter Teile</translation>
    </message>
    <message>
        <source>Animated transaction duration, ms</source>
        <translation>Dauer animierter Übergänge, ms</translation>
    </message>
    <message>
        <source>Performance counters</source>
        <translation>Leistungszähler</translation>
    </message>
    <message>
        <source>Show performance counters</source>
        <translation>Leistungszähler anzeigen</translation>
    </message>
    <message>
        <source>Framerate</source>
        <translation>Bildrate</translation>
    </message>
    <message>
        <source>CPU (rendering thread)</source>
        <translation>CPU (Render-Thread)</translation>
    </message>
    <message>
        <source>Rendered layers</source>
        <translation>Gezeichnete Ebenen</translation>
    </message>
    <message>
        <source>Rendered structures</source>
        <translation>Gezeichnete Strukturen</translation>
    </message>
    <message>
        <source>Rendered primitive groups</source>
        <translation>Gezeichnete Primitivgruppen</translation>
    </message>
    <message>
        <source>Rendered primitive arrays</source>
        <translation>Gezeichnete Primitivfelder</translation>
    </message>
    <message>
        <source>Rendered triangles</source>
        <translation>Gezeichnete Dreiecke</translation>
    </message>
    <message>
        <source>Rendered points</source>
        <translation>Gezeichnete Punkte</translation>
    </message>
    <message>
        <source>GPU memory usage</source>
        <translation>GPU-Speichernutzung</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>Erweitert</translation>
    </message>
    <message>
        <source>Verbose output (log extra messages)</source>
        <translation>Ausführliche Ausgabe (zusätzliche Meldungen protokollieren)</translation>
    </message>
    <message>
        <source>[Advanced] Use deprecated OpenGL Fixed-Function-Pipeline</source>
        <translation>[Advanced] Veraltete OpenGL-Fixed-Function-Pipeline verwenden</translation>
    </message>
    <message>
        <source>[Advanced] Create debug OpenGL context</source>
        <translation>[Advanced] OpenGL-Debug-Kontext erzeugen</translation>
    </message>
    <message>
        <source>[Advanced] GLSL warnings log</source>
        <translation>[Advanced] GLSL-Warnungen protokollieren</translation>
    </message>
    <message>
        <source>[Advanced] Continuous rendering without immediate buffer caching</source>
        <translation>[Advanced] Fortlaufendes Zeichnen ohne Zwischenpuffer</translation>
    </message>
</context>
<context>
    <name>OptionListModelImportExport</name>
    <message>
        <source>No merging</source>
        <translation>Nicht zusammenführen</translation>
    </message>
    <message>
        <source>20°</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>45°</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>60°</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Any angle</source>
        <translation>Jeder Winkel</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>Display units</source>
        <translation>Anzeigeeinheiten</translation>
    </message>
    <message>
        <source>System units</source>
        <translation>Systemeinheiten</translation>
    </message>
    <message>
        <source>STEP Import</source>
        <translation>STEP-Import</translation>
    </message>
    <message>
        <source>Read geometry from</source>
        <translation>Geometrie lesen aus</translation>
    </message>
    <message>
        <source>Shape Definition Representation</source>
        <translation>Formdefinitionsdarstellung</translation>
    </message>
    <message>
        <source>Product Definition</source>
        <translation>Produktdefinition</translation>
    </message>
    <message>
        <source>Product context</source>
        <translation>Produktkontext</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Alle</translation>
    </message>
    <message>
        <source>Design</source>
        <translation>Konstruktion</translation>
    </message>
    <message>
        <source>Analysis</source>
        <translation>Analyse</translation>
    </message>
    <message>
        <source>Preferred representation</source>
        <translation>Bevorzugte Darstellung</translation>
    </message>
    <message>
        <source>Advanced BRep</source>
        <translation>Erweitertes BRep</translation>
    </message>
    <message>
        <source>Manifold Surface</source>
        <translation>Mannigfaltige Fläche</translation>
    </message>
    <message>
        <source>Geometrically Bounded Surface</source>
        <translation>Geometrisch begrenzte Fläche</translation>
    </message>
    <message>
        <source>Read assembly as</source>
        <translation>Baugruppe lesen als</translation>
    </message>
    <message>
        <source>Assembly</source>
        <translation>Baugruppe</translation>
    </message>
    <message>
        <source>Structure</source>
        <translation>Struktur</translation>
    </message>
    <message>
        <source>Shape</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Read Shape Representation Relationships (AP203 hybrid models)</source>
        <translation>Beziehungen zwischen Formdarstellungen lesen (AP203-Hybridmodelle)</translation>
    </message>
    <message>
        <source>Read Shape Aspect entities</source>
        <translation>Shape-Aspect-Elemente lesen</translation>
    </message>
    <message>
        <source>IGES Import</source>
        <translation>IGES-Import</translation>
    </message>
    <message>
        <source>Curve continuity</source>
        <translation>Kurvenstetigkeit</translation>
    </message>
    <message>
        <source>Allow C0</source>
        <translation>C0 erlauben</translation>
    </message>
    <message>
        <source>Prefer C1</source>
        <translation>C1 bevorzugen</translation>
    </message>
    <message>
        <source>Force C2 for splines</source>
        <translation>C2 für Splines erzwingen</translation>
    </message>
    <message>
        <source>Edge representation</source>
        <translation>Kantendarstellung</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Prefer 2D curves</source>
        <translation>2D-Kurven bevorzugen</translation>
    </message>
    <message>
        <source>Force 2D curves</source>
        <translation>2D-Kurven erzwingen</translation>
    </message>
    <message>
        <source>Prefer 3D curves</source>
        <translation>3D-Kurven bevorzugen</translation>
    </message>
    <message>
        <source>Force 3D curves</source>
        <translation>3D-Kurven erzwingen</translation>
    </message>
    <message>
        <source>Only visible</source>
        <translation>Nur sichtbare</translation>
    </message>
    <message>
        <source>JT Import</source>
        <translation>JT-Import</translation>
    </message>
    <message>
        <source>Unit</source>
        <translation>Einheit</translation>
    </message>
    <message>
        <source>Constant Level of Detail</source>
        <translation>Feste Detailstufe</translation>
    </message>
    <message>
        <source>Best</source>
        <translation>Beste</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Niedrig</translation>
    </message>
    <message>
        <source>Rough</source>
        <translation>Grob</translation>
    </message>
    <message>
        <source>Distant</source>
        <translation>Fern</translation>
    </message>
    <message>
        <source>BRep from Primitive Sets</source>
        <translation>BRep aus Primitivmengen</translation>
    </message>
    <message>
        <source>Try deduplicating JT primitives</source>
        <translation>Doppelte JT-Primitive zusammenfassen</translation>
    </message>
    <message>
        <source>Smooth angle to merge vertices</source>
        <translation>Glättungswinkel zum Zusammenführen von Punkten</translation>
    </message>
    <message>
        <source>PLY Import</source>
        <translation>PLY-Import</translation>
    </message>
    <message>
        <source>STL Import</source>
        <translation>STL-Import</translation>
    </message>
    <message>
        <source>OBJ Import</source>
        <translation>OBJ-Import</translation>
    </message>
    <message>
        <source>Coordinate system mapping</source>
        <translation>Koordinatensystem-Zuordnung</translation>
    </message>
    <message>
        <source>+Yforward +Zup (OCCT)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>-Zforward +Yup</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OptionListModelVisualization</name>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>Rendering resolution</source>
        <translation>Render-Auflösung</translation>
    </message>
    <message>
        <source>Anti-aliasing method</source>
        <translation>Kantenglättung</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>MSAA 2x</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MSAA 4x</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MSAA 8x</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Highest lighting quality</source>
        <translation>Höchste Beleuchtungsqualität</translation>
    </message>
    <message>
        <source>[Advanced] VSync</source>
        <translation>[Advanced] VSync</translation>
    </message>
    <message>
        <source>[Advanced] Depth pre-pass</source>
        <translation>[Advanced] Tiefen-Vorlauf</translation>
    </message>
    <message>
        <source>Order-independent transparency</source>
        <translation>Reihenfolgeunabhängige Transparenz</translation>
    </message>
    <message>
        <source>Weight OIT Depth Factor</source>
        <translation>OIT-Tiefengewichtung</translation>
    </message>
    <message>
        <source>[Advanced] Force blending for RGBA textures</source>
        <translation>[Advanced] Überblendung für RGBA-Texturen erzwingen</translation>
    </message>
    <message>
        <source>Anisotropic filtering level of the texture</source>
        <translation>Anisotrope Texturfilterung</translation>
    </message>
    <message>
        <source>Fast</source>
        <translation>Schnell</translation>
    </message>
    <message>
        <source>Middle</source>
        <translation>Mittel</translation>
    </message>
    <message>
        <source>Best</source>
        <translation>Beste</translation>
    </message>
    <message>
        <source>Perspective mode</source>
        <translation>Perspektivische Ansicht</translation>
    </message>
    <message>
        <source>Field of view (degrees)</source>
        <translation>Sichtfeld (Grad)</translation>
    </message>
    <message>
        <source>[Advanced] Culling distance, %</source>
        <translation>[Advanced] Ausblendabstand, %</translation>
    </message>
    <message>
        <source>[Advanced] Culling size, px</source>
        <translation>[Advanced] Ausblendgröße, px</translation>
    </message>
    <message>
        <source>Navigation mode</source>
        <translation>Navigationsmodus</translation>
    </message>
    <message>
        <source>Orbit</source>
        <translation>Orbit</translation>
    </message>
    <message>
        <source>Flight</source>
        <translation>Flug</translation>
    </message>
    <message>
        <source>Walk</source>
        <translation>Gehen</translation>
    </message>
    <message>
        <source>Free nodes marker</source>
        <translation>Markierung freier Knoten</translation>
    </message>
    <message>
        <source>Plus</source>
        <translation>Plus</translation>
    </message>
    <message>
        <source>Point</source>
        <translation>Punkt</translation>
    </message>
    <message>
        <source>Hide edges for big meshes (nodes number limit)</source>
        <translation>Kanten großer Netze ausblenden (Knotenzahlgrenze)</translation>
    </message>
    <message>
        <source>Colors</source>
        <translation>Farben</translation>
    </message>
    <message>
        <source>Face selection</source>
        <translation>Flächenauswahl</translation>
    </message>
    <message>
        <source>Edge selection</source>
        <translation>Kantenauswahl</translation>
    </message>
    <message>
        <source>Clipping plane</source>
        <translation>Schnittebene</translation>
    </message>
    <message>
        <source>BRep triangulation</source>
        <translation>BRep-Triangulierung</translation>
    </message>
    <message>
        <source>Shape Meshing Quality</source>
        <translation>Vernetzungsqualität</translation>
    </message>
    <message>
        <source>Very Rough</source>
        <translation>Sehr grob</translation>
    </message>
    <message>
        <source>Rough</source>
        <translation>Grob</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Hoch</translation>
    </message>
    <message>
        <source>Very High</source>
        <translation>Sehr hoch</translation>
    </message>
    <message>
        <source>Map isolines onto triangulation</source>
        <translation>Isolinien auf Triangulierung abbilden</translation>
    </message>
    <message>
        <source>Minimal edge size</source>
        <translation>Minimale Kantenlänge</translation>
    </message>
    <message>
        <source>No limit</source>
        <translation>Keine Grenze</translation>
    </message>
    <message>
        <source>[Advanced] Multi-threading</source>
        <translation>[Advanced] Mehrere Threads</translation>
    </message>
    <message>
        <source>[Advanced] Adaptive Min size</source>
        <translation>[Advanced] Adaptive Mindestgröße</translation>
    </message>
    <message>
        <source>[Advanced] Take into account internal Face vertices</source>
        <translation>[Advanced] Innere Flächenpunkte berücksichtigen</translation>
    </message>
    <message>
        <source>[Advanced] Check the deviation of triangulation and interior of the Face</source>
        <translation>[Advanced] Abweichung der Triangulierung vom Flächeninneren prüfen</translation>
    </message>
    <message>
        <source>Clipping planes</source>
        <translation>Schnittebenen</translation>
    </message>
    <message>
        <source>Show capping</source>
        <translation>Schnittflächen füllen</translation>
    </message>
    <message>
        <source>Enable hatch texture on capping</source>
        <translation>Schraffur auf Schnittflächen</translation>
    </message>
    <message>
        <source>Use default material for capping plane</source>
        <translation>Standardmaterial für Schnittflächen</translation>
    </message>
    <message>
        <source>Stereoscopic output</source>
        <translation>Stereoskopische Ausgabe</translation>
    </message>
    <message>
        <source>Stereo output mode</source>
        <translation>Stereo-Ausgabemodus</translation>
    </message>
    <message>
        <source>Row-interlaced</source>
        <translation>Zeilenverschachtelt</translation>
    </message>
    <message>
        <source>Column-interlaced</source>
        <translation>Spaltenverschachtelt</translation>
    </message>
    <message>
        <source>ChessBoard</source>
        <translation>Schachbrett</translation>
    </message>
    <message>
        <source>Anaglyph Red-Cyan</source>
        <translation>Anaglyphe Rot-Cyan</translation>
    </message>
    <message>
        <source>Anaglyph Yellow-Blue</source>
        <translation>Anaglyphe Gelb-Blau</translation>
    </message>
    <message>
        <source>Anaglyph Green-Magenta</source>
        <translation>Anaglyphe Grün-Magenta</translation>
    </message>
    <message>
        <source>Side-by-side</source>
        <translation>Nebeneinander</translation>
    </message>
    <message>
        <source>Over/Under</source>
        <translation>Übereinander</translation>
    </message>
    <message>
        <source>Shutter glasses</source>
        <translation>Shutterbrille</translation>
    </message>
    <message>
        <source>Stereoscopic output, reverse Left/Right</source>
        <translation>Stereoskopische Ausgabe, links/rechts tauschen</translation>
    </message>
    <message>
        <source>Stereoscopic camera, IOD [%]</source>
        <translation>Stereokamera, Augenabstand [%]</translation>
    </message>
    <message>
        <source>Stereoscopic camera, ZFocus</source>
        <translation>Stereokamera, Z-Fokus</translation>
    </message>
    <message>
        <source>Ray-tracing rendering</source>
        <translation>Raytracing</translation>
    </message>
    <message>
        <source>Raytracing render</source>
        <translation>Raytracing-Darstellung</translation>
    </message>
    <message>
        <source>Ray-Tracing</source>
        <translation>Raytracing</translation>
    </message>
    <message>
        <source>Path-Tracing</source>
        <translation>Pathtracing</translation>
    </message>
    <message>
        <source>Adaptive RayTracing anti-aliasing</source>
        <translation>Adaptive Raytracing-Kantenglättung</translation>
    </message>
    <message>
        <source>Specular reflections</source>
        <translation>Spiegelnde Reflexionen</translation>
    </message>
    <message>
        <source>Shadows rendering</source>
        <translation>Schatten</translation>
    </message>
    <message>
        <source>Raytracing depth</source>
        <translation>Raytracing-Tiefe</translation>
    </message>
    <message>
        <source>Path-tracing iterations (Min)</source>
        <translation>Pathtracing-Durchläufe (Min.)</translation>
    </message>
    <message>
        <source>Path-tracing iterations (Max)</source>
        <translation>Pathtracing-Durchläufe (Max.)</translation>
    </message>
    <message>
        <source>Path-tracing two-sided BSDF</source>
        <translation>Pathtracing, zweiseitige BSDF</translation>
    </message>
    <message>
        <source>Path-tracing adaptive screen sampling</source>
        <translation>Pathtracing, adaptive Bildabtastung</translation>
    </message>
</context>
<context>
    <name>OptionListModel_vmx</name>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>Perspective mode</source>
        <translation>Perspektivische Ansicht</translation>
    </message>
    <message>
        <source>Graphical Quality</source>
        <translation>Grafikqualität</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Automatisch</translation>
    </message>
    <message>
        <source>Minimum</source>
        <translation>Minimal</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Mittel</translation>
    </message>
    <message>
        <source>Good</source>
        <translation>Gut</translation>
    </message>
    <message>
        <source>Best</source>
        <translation>Beste</translation>
    </message>
    <message>
        <source>Associate file types</source>
        <translation>Dateitypen verknüpfen</translation>
    </message>
    <message>
        <source>Write log file</source>
        <translation>Protokolldatei schreiben</translation>
    </message>
    <message>
        <source>Clipping planes</source>
        <translation>Schnittebenen</translation>
    </message>
    <message>
        <source>Show capping</source>
        <translation>Schnittflächen füllen</translation>
    </message>
    <message>
        <source>Enable hatch texture on capping</source>
        <translation>Schraffur auf Schnittflächen</translation>
    </message>
    <message>
        <source>Stereoscopic output</source>
        <translation>Stereoskopische Ausgabe</translation>
    </message>
    <message>
        <source>Stereo output mode</source>
        <translation>Stereo-Ausgabemodus</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>Row-interlaced</source>
        <translation>Zeilenverschachtelt</translation>
    </message>
    <message>
        <source>Column-interlaced</source>
        <translation>Spaltenverschachtelt</translation>
    </message>
    <message>
        <source>ChessBoard</source>
        <translation>Schachbrett</translation>
    </message>
    <message>
        <source>Anaglyph Red-Cyan</source>
        <translation>Anaglyphe Rot-Cyan</translation>
    </message>
    <message>
        <source>Anaglyph Yellow-Blue</source>
        <translation>Anaglyphe Gelb-Blau</translation>
    </message>
    <message>
        <source>Anaglyph Green-Magenta</source>
        <translation>Anaglyphe Grün-Magenta</translation>
    </message>
    <message>
        <source>Side-by-side</source>
        <translation>Nebeneinander</translation>
    </message>
    <message>
        <source>Over/Under</source>
        <translation>Übereinander</translation>
    </message>
    <message>
        <source>Shutter glasses</source>
        <translation>Shutterbrille</translation>
    </message>
    <message>
        <source>Stereoscopic output, reverse Left/Right</source>
        <translation>Stereoskopische Ausgabe, links/rechts tauschen</translation>
    </message>
    <message>
        <source>Stereoscopic camera, IOD [%]</source>
        <translation>Stereokamera, Augenabstand [%]</translation>
    </message>
    <message>
        <source>Stereoscopic camera, ZFocus</source>
        <translation>Stereokamera, Z-Fokus</translation>
    </message>
    <message>
        <source>Performance counters</source>
        <translation>Leistungszähler</translation>
    </message>
    <message>
        <source>Show performance counters</source>
        <translation>Leistungszähler anzeigen</translation>
    </message>
    <message>
        <source>Framerate</source>
        <translation>Bildrate</translation>
    </message>
    <message>
        <source>CPU (rendering thread)</source>
        <translation>CPU (Render-Thread)</translation>
    </message>
</context>
<context>
    <name>OptionPage_vmx</name>
    <message>
        <source>Page</source>
        <translation>Seite</translation>
    </message>
</context>
<context>
    <name>OrientationToolPanel_vmx</name>
    <message>
        <source>Top</source>
        <translation>Oben</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Links</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Rechts</translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation>Unten</translation>
    </message>
    <message>
        <source>Front</source>
        <translation>Vorne</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Hinten</translation>
    </message>
    <message>
        <source>Iso 1</source>
        <translation>Iso 1</translation>
    </message>
    <message>
        <source>Iso 2</source>
        <translation>Iso 2</translation>
    </message>
</context>
<context>
    <name>ProgressDialog</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>ProgressDialog_vmx</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Aborting...</source>
        <translation>Wird abgebrochen...</translation>
    </message>
    <message>
        <source>The reader does not respond; it stops when the viewer closes</source>
        <translation>Das Lesemodul reagiert nicht; es endet, wenn der Viewer geschlossen wird</translation>
    </message>
</context>
<context>
    <name>PropertiesWindow</name>
    <message>
        <source>Validation</source>
        <translation>Prüfung</translation>
    </message>
    <message>
        <source>Computed</source>
        <translation>Berechnet</translation>
    </message>
    <message>
        <source>Statistics</source>
        <translation>Statistik</translation>
    </message>
    <message>
        <source>Materials</source>
        <translation>Materialien</translation>
    </message>
</context>
<context>
    <name>PropsDialog</name>
    <message>
        <source>Component name          </source>
        <translation>Komponentenname          </translation>
    </message>
    <message>
        <source>Multiple components       (</source>
        <translation>Mehrere Komponenten       (</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>Mass Properties</source>
        <translation>Masseeigenschaften</translation>
    </message>
    <message>
        <source>Component name</source>
        <translation>Komponentenname</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Volumen</translation>
    </message>
    <message>
        <source>Surface area</source>
        <translation>Oberfläche</translation>
    </message>
    <message>
        <source>Density</source>
        <translation>Dichte</translation>
    </message>
    <message>
        <source>Mass</source>
        <translation>Masse</translation>
    </message>
    <message>
        <source>Centre of gravity</source>
        <translation>Schwerpunkt</translation>
    </message>
    <message>
        <source>Inertia tensor</source>
        <translation>Trägheitstensor</translation>
    </message>
    <message>
        <source>Rotation matrix</source>
        <translation>Rotationsmatrix</translation>
    </message>
    <message>
        <source>Computing mass, please wait...</source>
        <translation>Masse wird berechnet, bitte warten...</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
</context>
<context>
    <name>SectionToolPanel_vmx</name>
    <message>
        <source>No Section</source>
        <translation>Kein Schnitt</translation>
    </message>
    <message>
        <source>X-Plane</source>
        <translation>X-Ebene</translation>
    </message>
    <message>
        <source>Y-Plane</source>
        <translation>Y-Ebene</translation>
    </message>
    <message>
        <source>Z-Plane</source>
        <translation>Z-Ebene</translation>
    </message>
</context>
<context>
    <name>SettingsLockBox</name>
    <message>
        <source>Another program still holds the settings file %1. Closing now loses the changes not saved yet, such as the window placement.</source>
        <translation>Ein anderes Programm hält die Einstellungsdatei %1 weiterhin. Beim Schließen gehen die noch nicht gespeicherten Änderungen verloren, etwa die Fensterposition.</translation>
    </message>
    <message>
        <source>Waiting for another program to release the settings file %1 before closing.</source>
        <translation>Vor dem Schließen wird gewartet, bis ein anderes Programm die Einstellungsdatei %1 freigibt.</translation>
    </message>
    <message>
        <source>Another program holds the settings file %1. Changes are kept until it is released.</source>
        <translation>Ein anderes Programm hält die Einstellungsdatei %1. Änderungen werden aufbewahrt, bis sie freigegeben ist.</translation>
    </message>
    <message>
        <source>Close anyway</source>
        <translation>Trotzdem schließen</translation>
    </message>
    <message>
        <source>Keep open</source>
        <translation>Offen lassen</translation>
    </message>
    <message>
        <source>Close without saving</source>
        <translation>Ohne Speichern schließen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>SettingsWindow</name>
    <message>
        <source>Main options</source>
        <translation>Hauptoptionen</translation>
    </message>
    <message>
        <source>Visualization options</source>
        <translation>Darstellungsoptionen</translation>
    </message>
    <message>
        <source>Import options</source>
        <translation>Importoptionen</translation>
    </message>
</context>
<context>
    <name>SettingsWindow_vmx</name>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Main options</source>
        <translation>Hauptoptionen</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>Standardwerte wiederherstellen</translation>
    </message>
</context>
<context>
    <name>SideBar</name>
    <message>
        <source>Open...</source>
        <translation>Öffnen...</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Screenshot</source>
        <translation>Bildschirmfoto</translation>
    </message>
    <message>
        <source>Print...</source>
        <translation>Drucken...</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Optionen...</translation>
    </message>
    <message>
        <source>About...</source>
        <translation>Über...</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
</context>
<context>
    <name>SlidingPageControl_vmx</name>
    <message>
        <source>Default value:</source>
        <translation>Standardwert:</translation>
    </message>
</context>
<context>
    <name>StorageData</name>
    <message>
        <source>b</source>
        <translation>B</translation>
    </message>
    <message>
        <source>KiB</source>
        <translation>KiB</translation>
    </message>
    <message>
        <source>MiB</source>
        <translation>MiB</translation>
    </message>
    <message>
        <source>GiB</source>
        <translation>GiB</translation>
    </message>
</context>
<context>
    <name>StyleToolPanel_vmx</name>
    <message>
        <source>Shaded</source>
        <translation>Schattiert</translation>
    </message>
    <message>
        <source>Edges</source>
        <translation>Kanten</translation>
    </message>
    <message>
        <source>Wireframe</source>
        <translation>Drahtgitter</translation>
    </message>
    <message>
        <source>Hidden lines</source>
        <translation>Verdeckte Kanten</translation>
    </message>
</context>
<context>
    <name>UnitsTools</name>
    <message>
        <source>INCH</source>
        <translation>ZOLL</translation>
    </message>
    <message>
        <source>MM</source>
        <translation>MM</translation>
    </message>
    <message>
        <source>??</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FT</source>
        <translation>FUSS</translation>
    </message>
    <message>
        <source>MI</source>
        <translation>MEILE</translation>
    </message>
    <message>
        <source>M</source>
        <translation>M</translation>
    </message>
    <message>
        <source>KM</source>
        <translation>KM</translation>
    </message>
    <message>
        <source>MIL</source>
        <translation>MIL</translation>
    </message>
    <message>
        <source>UM</source>
        <translation>µM</translation>
    </message>
    <message>
        <source>CM</source>
        <translation>CM</translation>
    </message>
    <message>
        <source>UIN</source>
        <translation>µZOLL</translation>
    </message>
</context>
<context>
    <name>UpdateCheck</name>
    <message>
        <source>Contacting the server, please wait...</source>
        <translation>Verbindung zum Server wird hergestellt, bitte warten...</translation>
    </message>
    <message>
        <source>New version available: </source>
        <translation>Neue Version verfügbar: </translation>
    </message>
    <message>
        <source>Software is up-to-date</source>
        <translation>Die Software ist auf dem neuesten Stand</translation>
    </message>
    <message>
        <source>Unable to retrieve the application version from the update server!</source>
        <translation>Die Anwendungsversion konnte nicht vom Update-Server abgerufen werden!</translation>
    </message>
    <message>
        <source>Unable to reach the update server!</source>
        <translation>Der Update-Server ist nicht erreichbar!</translation>
    </message>
</context>
<context>
    <name>UserDialog</name>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nein</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>Velmora Viewer</name>
    <message>
        <source>Velmora Viewer detected an unrecoverable error and now will exit</source>
        <translation>Velmora Viewer hat einen nicht behebbaren Fehler festgestellt und wird jetzt beendet</translation>
    </message>
    <message>
        <source>Try to start the application again</source>
        <translation>Versuchen Sie, die Anwendung erneut zu starten</translation>
    </message>
    <message>
        <source>See log file %1 for details</source>
        <translation>Einzelheiten stehen in der Protokolldatei %1</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Hinweis</translation>
    </message>
</context>
<context>
    <name>main_vmx</name>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Hinweis</translation>
    </message>
</context>
</TS>
