(function(){
var tip=document.getElementById('tip');
// Beside the pointer; on its left where the window would cut it off.
tip.place=function(e){
tip.hidden=false;
var x=e.pageX+14,right=window.scrollX+document.documentElement.clientWidth;
if(x+tip.offsetWidth>right)x=Math.max(window.scrollX,e.pageX-14-tip.offsetWidth);
tip.style.left=x+'px';tip.style.top=(e.pageY+14)+'px';
};
function points(path){
if(path._points)return path._points;
var out=[],x=0,y=0,m,re=/([MmLlvZ])([^MmLlvZ]*)/g,d=path.getAttribute('d');
var info=path.getAttribute('data-p').split(';');
while((m=re.exec(d))){
var n=m[2].trim().split(/\s+/).map(Number);
if(m[1]=='Z')continue;
if(m[1]=='M'||m[1]=='L'){x=n[0];y=n[1];}else if(m[1]=='v'){y+=n[0];}else{x+=n[0];y+=n[1];}
if(out.length<info.length)out.push([x,y,info[out.length]]);
}
return path._points=out;
}
function describe(path,values){
var names=path.getAttribute('data-fields').split(','),v=values.split(' ');
var text=names.map(function(name,i){return name+' '+v[i];});
if(path.dataset.case!==undefined)text.unshift((path.dataset.kind||'load case')+' '+path.dataset.case);
return text.join(' \u00b7 ');
}
function shown(el){return !el.classList.contains('off')&&!el.classList.contains('unselected');}
document.querySelectorAll('svg.diagram').forEach(function(svg){
svg.addEventListener('mousemove',function(e){
var p=svg.createSVGPoint();p.x=e.clientX;p.y=e.clientY;
p=p.matrixTransform(svg.getScreenCTM().inverse());
var best=null,bestDistance=144;
svg.querySelectorAll('path[data-p]').forEach(function(path){
if(!shown(path))return;
points(path).forEach(function(q){
var dx=q[0]-p.x,dy=q[1]-p.y,distance=dx*dx+dy*dy;
if(distance<bestDistance){bestDistance=distance;best=[path,q];}
});
});
if(!best){tip.hidden=true;return;}
tip.textContent=describe(best[0],best[1][2]);
tip.place(e);
});
svg.addEventListener('mouseleave',function(){tip.hidden=true;});
});
// The curves; the structure view shows the case picked and keeps it otherwise.
function drawn(){return document.querySelectorAll('svg.diagram [data-case]');}
var select=document.getElementById('case-select');
// The first choice is every curve and the last the envelope alone, by their
// places: a combination may be named as their values are.
function every(){return select.selectedIndex===0;}
function alone(){return select.selectedIndex===select.options.length-1;}
if(select)select.addEventListener('change',function(){
var chosen=select.value;
drawn().forEach(function(el){
el.classList.toggle('unselected',!every()&&(alone()||el.dataset.case!==chosen));
});
});
document.querySelectorAll('.legend button').forEach(function(button){
button.addEventListener('click',function(){
var on=button.getAttribute('aria-pressed')!=='false';
button.setAttribute('aria-pressed',on?'false':'true');
var key=button.dataset.case!==undefined?'data-case':'data-curve';
var value=button.getAttribute(key);
document.querySelectorAll('svg.diagram ['+key+']').forEach(function(el){
if(el.getAttribute(key)===value)el.classList.toggle('off',on);
});
});
});
document.body.setAttribute('data-ready','');
})();
